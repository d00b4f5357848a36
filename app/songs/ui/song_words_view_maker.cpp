#include "app/songs/ui/song_words_view_maker.h"

#include "app/core/registry.h"
#include "app/songs/song_words_view_controller.h"
#include "app/songs/ui/song_words_view.h"

QWidget* SongWordsViewMaker::makeWordsView(SongNotifier* notifier, QWidget* parent)
{
    Registry::put<SongWordsViewController>([]() { return new SongWordsViewController(); });
    auto* controller = Registry::find<SongWordsViewController>();
    // The view is made on the first showing, after that showing's event went out.
    controller->setShown(true);
    return new SongWordsView(controller, notifier, parent);
}
