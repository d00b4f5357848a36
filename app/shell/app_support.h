#pragma once

#include <QString>
#include <QUrl>

// The side menu's service entries: help, donation and the ways to reach the makers.
namespace AppSupport {
// Opens "HelpUrl" / "PayUrl" of the online configuration, only as a web page; else "出现问题".
void openHelp();
void openDonation();
// The contact sheet "联系方式": the e-mail address, and the QQ number while it is offered.
void showContactOptions();
// mailto:<email>?subject=Velmora反馈&body=Velmora <version> linux
QUrl feedbackMailUrl(const QString& email);
} // namespace AppSupport
