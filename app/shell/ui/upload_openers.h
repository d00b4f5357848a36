#pragma once

class HomeController;

// The two upload pages, their side-menu actions behind the log-in guard, their sheets and the
// score view's song upload.
namespace UploadOpeners {
void registerOpeners(HomeController* home);
}
