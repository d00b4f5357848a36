-- Sample offline texts: song words, timed lyrics and a few descriptions, all made up for the sample.
BEGIN TRANSACTION;
insert into words(id,content) values(1001,'家中灯光明亮
远方传来钟声
愿这歌声不停息

一步一步向前行
同心唱出新的歌
星空下我抬头');
insert into words(id,content) values(1010,'海边听见浪花
青草地上有歌声
花开在春日田野

远方传来钟声
同心唱出新的歌
溪水缓缓流过山岗');
insert into words(id,content) values(1019,'我心安静等候
溪水缓缓流过山岗
花开在春日田野

海边听见浪花
白云飘在蓝天上
愿这歌声不停息');
insert into words(id,content) values(1028,'青草地上有歌声
风吹过金色麦田
同心唱出新的歌

愿这歌声不停息
花开在春日田野
海边听见浪花');
insert into words(id,content) values(1037,'清晨的光照在窗前
溪水缓缓流过山岗
家中灯光明亮

风吹过金色麦田
花开在春日田野
灯火在夜里温暖');
insert into words(id,content) values(1046,'星空下我抬头
海边听见浪花
花开在春日田野

同心唱出新的歌
溪水缓缓流过山岗
清晨的光照在窗前');
insert into words(id,content) values(1055,'花开在春日田野
星空下我抬头
愿这歌声不停息

青草地上有歌声
远方传来钟声
同心唱出新的歌');
insert into words(id,content) values(1064,'星空下我抬头
家中灯光明亮
溪水缓缓流过山岗

愿这歌声不停息
海边听见浪花
白云飘在蓝天上');
insert into words(id,content) values(1073,'清晨的光照在窗前
风吹过金色麦田
溪水缓缓流过山岗

远方传来钟声
我心安静等候
花开在春日田野');
insert into words(id,content) values(2009,'心中充满平安
清晨的光照在窗前
青草地上有歌声

星空下我抬头
我心安静等候
灯火在夜里温暖');
insert into words(id,content) values(2018,'白云飘在蓝天上
清晨的光照在窗前
心中充满平安

风吹过金色麦田
青草地上有歌声
家中灯光明亮');
insert into words(id,content) values(2027,'溪水缓缓流过山岗
花开在春日田野
一步一步向前行

青草地上有歌声
家中灯光明亮
愿这歌声不停息');
insert into words(id,content) values(2036,'愿这歌声不停息
星空下我抬头
海边听见浪花

风吹过金色麦田
心中充满平安
我心安静等候');
insert into words(id,content) values(2045,'远方传来钟声
一步一步向前行
愿这歌声不停息

花开在春日田野
海边听见浪花
白云飘在蓝天上');
insert into words(id,content) values(3005,'远方传来钟声
我心安静等候
星空下我抬头

灯火在夜里温暖
溪水缓缓流过山岗
一步一步向前行');
insert into words(id,content) values(3014,'一步一步向前行
愿这歌声不停息
白云飘在蓝天上

星空下我抬头
青草地上有歌声
远方传来钟声');
insert into words(id,content) values(3023,'愿这歌声不停息
花开在春日田野
我心安静等候

远方传来钟声
星空下我抬头
清晨的光照在窗前');
insert into words(id,content) values(3032,'远方传来钟声
白云飘在蓝天上
家中灯光明亮

同心唱出新的歌
清晨的光照在窗前
愿这歌声不停息');
insert into words(id,content) values(4003,'风吹过金色麦田
远方传来钟声
海边听见浪花

青草地上有歌声
同心唱出新的歌
一步一步向前行');
insert into words(id,content) values(4013,'星空下我抬头
同心唱出新的歌
我心安静等候

风吹过金色麦田
清晨的光照在窗前
家中灯光明亮');
insert into words(id,content) values(4024,'海边听见浪花
溪水缓缓流过山岗
灯火在夜里温暖

清晨的光照在窗前
同心唱出新的歌
一步一步向前行');
insert into lrc(id,content) values(51003,'[ti:溪水如溪流]
[00:04.00]星空下我抬头
[00:10.37]花开在春日田野
[00:16.74]一步一步向前行
[00:22.11]溪水缓缓流过山岗
[00:28.48]白云飘在蓝天上
');
insert into lrc(id,content) values(51015,'[ti:春日小唱]
[00:04.00]星空下我抬头
[00:10.37]愿这歌声不停息
[00:16.74]同心唱出新的歌
[00:22.11]溪水缓缓流过山岗
[00:28.48]白云飘在蓝天上
');
insert into lrc(id,content) values(51027,'[ti:喜乐在我心]
[00:04.00]花开在春日田野
[00:10.37]同心唱出新的歌
[00:16.74]灯火在夜里温暖
[00:22.11]海边听见浪花
[00:28.48]我心安静等候
');
insert into lrc(id,content) values(51039,'[ti:星空不改变]
[00:04.00]星空下我抬头
[00:10.37]溪水缓缓流过山岗
[00:16.74]花开在春日田野
[00:22.11]清晨的光照在窗前
[00:28.48]海边听见浪花
');
insert into lrc(id,content) values(51051,'[ti:晨光的呼召]
[00:04.00]家中灯光明亮
[00:10.37]星空下我抬头
[00:16.74]风吹过金色麦田
[00:22.11]花开在春日田野
[00:28.48]青草地上有歌声
');
insert into lrc(id,content) values(51063,'[ti:青草是我福分]
[00:04.00]愿这歌声不停息
[00:10.37]海边听见浪花
[00:16.74]青草地上有歌声
[00:22.11]溪水缓缓流过山岗
[00:28.48]灯火在夜里温暖
');
insert into lrc(id,content) values(52003,'[ti:心灵是我福分]
[00:04.00]海边听见浪花
[00:10.37]白云飘在蓝天上
[00:16.74]愿这歌声不停息
[00:22.11]灯火在夜里温暖
[00:28.48]同心唱出新的歌
');
insert into lrc(id,content) values(52015,'[ti:云彩的清晨]
[00:04.00]心中充满平安
[00:10.37]一步一步向前行
[00:16.74]海边听见浪花
[00:22.11]溪水缓缓流过山岗
[00:28.48]风吹过金色麦田
');
insert into lrc(id,content) values(52027,'[ti:天路颂]
[00:04.00]我心安静等候
[00:10.37]花开在春日田野
[00:16.74]灯火在夜里温暖
[00:22.11]清晨的光照在窗前
[00:28.48]白云飘在蓝天上
');
insert into lrc(id,content) values(52039,'[ti:山岗齐欢唱]
[00:04.00]溪水缓缓流过山岗
[00:10.37]灯火在夜里温暖
[00:16.74]远方传来钟声
[00:22.11]一步一步向前行
[00:28.48]我心安静等候
');
insert into lrc(id,content) values(53003,'[ti:白云歌唱]
[00:04.00]愿这歌声不停息
[00:10.37]青草地上有歌声
[00:16.74]我心安静等候
[00:22.11]心中充满平安
[00:28.48]海边听见浪花
');
insert into lrc(id,content) values(53015,'[ti:麦穗颂]
[00:04.00]青草地上有歌声
[00:10.37]灯火在夜里温暖
[00:16.74]花开在春日田野
[00:22.11]远方传来钟声
[00:28.48]一步一步向前行
');
insert into lrc(id,content) values(53027,'[ti:小溪之歌]
[00:04.00]花开在春日田野
[00:10.37]青草地上有歌声
[00:16.74]清晨的光照在窗前
[00:22.11]海边听见浪花
[00:28.48]一步一步向前行
');
insert into lrc(id,content) values(54003,'[ti:白云小唱]
[00:04.00]远方传来钟声
[00:10.37]青草地上有歌声
[00:16.74]溪水缓缓流过山岗
[00:22.11]同心唱出新的歌
[00:28.48]白云飘在蓝天上
');
insert into lrc(id,content) values(54015,'[ti:赞美的呼召]
[00:04.00]愿这歌声不停息
[00:10.37]同心唱出新的歌
[00:16.74]远方传来钟声
[00:22.11]心中充满平安
[00:28.48]星空下我抬头
');
insert into lrc(id,content) values(54027,'[ti:一生的恩典]
[00:04.00]花开在春日田野
[00:10.37]白云飘在蓝天上
[00:16.74]星空下我抬头
[00:22.11]家中灯光明亮
[00:28.48]一步一步向前行
');
insert into description(id,content) values(1003,'<p><b>溪水如溪流</b></p><p>本曲为示例曲目，用于演示说明页面。<br>适合新年时使用。</p><p><font color="#c0392b">注：示例文字。</font></p>');
insert into description(id,content) values(1017,'<p><b>海边的盼望</b></p><p>本曲为示例曲目，用于演示说明页面。<br>适合新年时使用。</p><p><font color="#c0392b">注：示例文字。</font></p>');
insert into description(id,content) values(1031,'<p><b>春日满心间</b></p><p>本曲为示例曲目，用于演示说明页面。<br>适合感恩时使用。</p><p><font color="#c0392b">注：示例文字。</font></p>');
insert into description(id,content) values(1045,'<p><b>新歌的应许</b></p><p>本曲为示例曲目，用于演示说明页面。<br>适合经文诗歌时使用。</p><p><font color="#c0392b">注：示例文字。</font></p>');
insert into description(id,content) values(1059,'<p><b>晨光是我福分</b></p><p>本曲为示例曲目，用于演示说明页面。<br>适合婚礼时使用。</p><p><font color="#c0392b">注：示例文字。</font></p>');
COMMIT;
