#pragma once

#include "app/core/base_controller.h"
#include "app/transfer/model/remote_entry.h"
#include "app/transfer/webdav_client.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

class WebdavPasswordStore;

// The storage page's controller: the data folder on the tab "本地", the backup folder "/Velmora"
// on the WebDAV server on the tab "网盘", the account form, and the upload and download runs
// between them. Everything runs on the UI thread and waits without blocking it.
class WebdavController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
public:
    static inline const QString kRemoteRoot = QStringLiteral("/Velmora");
    static inline const QString kUploadMarker = QStringLiteral("不要上传.txt");
    static inline const QString kDeleteMarker = QStringLiteral("不要删除.txt");

    // One direction's run: its flag, status line, "k/n" and the fraction of the file in transfer.
    struct Run
    {
        bool running = false;
        QString status;
        QString progress;
        double fraction = 0;
        quint64 generation = 0;
    };

    explicit WebdavController(QObject* parent = nullptr);
    ~WebdavController() override;

    int tabIndex() const { return m_tabIndex; }
    QString actionText() const { return m_actionText; }
    int webdavView() const { return m_webdavView; }
    bool isBusy() const { return m_busy > 0; }
    const RemoteEntryList& localList() const { return m_localList; }
    const RemoteEntryList& localBreadcrumbs() const { return m_localCrumbs; }
    const RemoteEntryList& remoteList() const { return m_remoteList; }
    const RemoteEntryList& remoteBreadcrumbs() const { return m_remoteCrumbs; }
    RemoteEntryPtr localRoot() const { return m_localRoot; }
    RemoteEntryPtr currentLocalFolder() const { return m_currentLocal; }
    const Run& uploadRun() const { return m_upload; }
    const Run& downloadRun() const { return m_download; }
    bool uploadAllowed() const { return m_uploadAllowed; }
    bool deleteAllowed() const { return m_deleteAllowed; }
    bool uploadOverwrite() const { return m_uploadOverwrite; }
    bool downloadOverwrite() const { return m_downloadOverwrite; }

    // The form's fields and the messages under them.
    QString serviceUrlField() const { return m_urlField; }
    QString userNameField() const { return m_userField; }
    QString passwordField() const { return m_passwordField; }
    void setServiceUrlField(const QString& text) { m_urlField = text; }
    void setUserNameField(const QString& text) { m_userField = text; }
    void setPasswordField(const QString& text) { m_passwordField = text; }
    QString serviceUrlError() const { return m_urlError; }
    QString userNameError() const { return m_userError; }
    QString passwordError() const { return m_passwordError; }
    // The view tells once it has built the form; only then does connecting validate it.
    void setFormBuilt() { m_formBuilt = true; }

    void setUploadOverwrite(bool on);
    void setDownloadOverwrite(bool on);

    // The tab switcher's listener.
    void changeTab(int index);
    // The title bar's action: the local folder in the file manager, or the account form.
    void runAction();
    void updateWebdavRootButtonText();
    void showWebdavSettings();
    void showFileList();
    // "测试": the build's test account into the three fields; none is built in by default.
    static bool hasTestAccount();
    void fillTestAccount();
    // "上传"/"下载" start a run, or as "取消" stop it before its next folder or file.
    void toggleUpload();
    void toggleDownload();

    std::shared_ptr<WebdavClient> webdavClientFromSettings() const;
    QCoro::Task<WebdavResult> createWebdavRoot(std::shared_ptr<WebdavClient> client);
    QCoro::Task<> connectWebdav();
    QCoro::Task<> openWebdavDirectory(QString folder);
    // The folder is read on a worker thread; a newer folder opened meanwhile drops this one's list.
    QCoro::Task<> openLocalDirectory(RemoteEntryPtr folder);
    QString remotePathOfLocal(const RemoteEntry& entry) const;
    QString localPathOfRemote(const QString& remotePath) const;
    QCoro::Task<> downloadSelectedWebdav();
    QCoro::Task<> uploadSelectedWebdav();
    QCoro::Task<> deleteSelectedWebdav();
    QCoro::Task<> deleteSelectedLocal();

    // Tests wait on this until the password has been read at start.
    QCoro::Task<> started();
    WebdavPasswordStore* passwordStore() const { return m_passwordStore; }

Q_SIGNALS:
    void busyChanged();
    void tabIndexChanged();
    void actionTextChanged();
    void webdavViewChanged();
    void localListChanged();
    void remoteListChanged();
    void fieldsChanged();
    void formErrorsChanged();
    void overwriteChanged();
    void uploadRunChanged();
    void downloadRunChanged();
    void allowedChanged();

protected:
    void onStart() override;

private:
    QCoro::Task<> startUp();
    bool validateForm();
    void setBusy(bool on);
    void setWebdavView(int view);
    void setUploadAllowed(bool on);
    void setDeleteAllowed(bool on);
    std::shared_ptr<WebdavClient> makeClient(const QString& url, const QString& user,
                                             const QString& password) const;
    // The local path of a remote item when it stays inside the data folder; "" otherwise.
    QString safeLocalPathOfRemote(const QString& remotePath) const;
    // The walks add what the run is to send to its queue, which outlives them.
    QCoro::Task<> collectWebdavDownloads(std::shared_ptr<WebdavClient> client, RemoteEntryPtr entry,
                                         RemoteEntryList& queue);
    // False when the server's listing of a folder came back but could not be read: what it
    // holds is unknown, so nothing more is compared. The walk ends once the run of that
    // generation is stopped or replaced.
    QCoro::Task<bool> compareWithWebdav(std::shared_ptr<WebdavClient> client, RemoteEntryPtr entry,
                                        QString folder, RemoteEntryList& queue, quint64 generation);
    // The client of the saved account; without one, says so and shows the account form.
    std::shared_ptr<WebdavClient> clientOrSettings();
    void emitRunChanged(const Run& run);
    // A run starts: a new generation, its flag up and its first status line; answers the generation.
    quint64 beginRun(Run& run, const QString& status);
    // True while the run of that generation goes on: not stopped, not replaced, the controller alive.
    std::function<bool()> runGoesOn(const Run& run, quint64 generation);
    // The run turns to its next file ("done/count") and answers that file's progress listener.
    WebdavClient::Progress beginRunStep(Run& run, quint64 generation, const QString& status, qsizetype done,
                                        qsizetype count);
    void endRun(Run& run, quint64 generation, const QString& toast);
    // The remote folder and those above it are known to exist for the rest of the upload run.
    void rememberRemoteFolder(const QString& folder);
    // Makes the remote folder and its missing parents, each at most once an upload run.
    QCoro::Task<WebdavResult> makeRemoteFolder(std::shared_ptr<WebdavClient> client, QString folder);

    WebdavPasswordStore* m_passwordStore = nullptr;
    bool m_startDone = false;
    int m_tabIndex = 0;
    QString m_actionText;
    int m_webdavView = 0;
    int m_busy = 0;
    RemoteEntryList m_localList;
    RemoteEntryList m_localCrumbs;
    RemoteEntryList m_remoteList;
    RemoteEntryList m_remoteCrumbs;
    QString m_remoteFolder;
    quint64 m_remoteGeneration = 0;
    bool m_formBuilt = false;
    QString m_urlField;
    QString m_userField;
    QString m_passwordField;
    QString m_urlError;
    QString m_userError;
    QString m_passwordError;
    bool m_uploadOverwrite = false;
    bool m_downloadOverwrite = false;
    Run m_upload;
    Run m_download;
    RemoteEntryPtr m_localRoot;
    RemoteEntryPtr m_currentLocal;
    bool m_uploadAllowed = true;
    bool m_deleteAllowed = true;
    QHash<QString, QList<WebdavItem>> m_remoteCache;
    // The remote folders found or made in the upload run ("/Velmora/a/"), so none is made twice.
    QSet<QString> m_remoteFolders;
    quint64 m_localGeneration = 0;
};
