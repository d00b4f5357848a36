#!/usr/bin/env bash
# Installs the Debian 12 packages Velmora needs to build, run and test, when any is missing.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build ccache g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qt6-httpserver-dev qt6-websockets-dev
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libzip-dev libsqlite3-dev libqrencode-dev libssl-dev
  libgstreamer1.0-dev
  libbenchmark-dev
  # the format check of test.sh
  clang-format
  # the fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang-14 libclang-rt-14-dev
  # the printed page read back in tests, its PDF checks and the share image's QR check
  qt6-pdf-dev poppler-utils zbar-tools
  # the icon renders and the desktop entry's check
  librsvg2-bin icoutils desktop-file-utils libglib2.0-bin
  # run
  fonts-noto-cjk fonts-material-design-icons-iconfont qt6-qpa-plugins
  # Qt's own texts (context menus of text fields, its dialogs) in Chinese
  qt6-translations-l10n
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # recording: Qt's GStreamer backend encodes AAC only with voaacenc (-bad); faad plays it back
  gstreamer1.0-plugins-bad
  # test: a display, a window manager, screenshots
  xvfb x11-utils wmctrl openbox imagemagick xdotool dbus-x11
  # sample audio and the real-audio tests: sox and lame make the mp3 files, a private
  # PulseAudio null sink hears them
  sox lame libsox-fmt-mp3 pulseaudio pulseaudio-utils gstreamer1.0-pulseaudio
  # the recording test reads the written file's codec, rate and length
  gstreamer1.0-plugins-base-apps
  # credentials: qtkeychain loads libsecret at run time; the keyring tests run gnome-keyring
  # on a private session bus
  libsecret-1-0 gnome-keyring dbus-daemon dbus-bin
  # the backup's tests run real WebDAV servers on loopback
  rclone apache2 apache2-utils
)

# The Windows layer of the host: cross-built and run under Wine. Without recommends, which
# would bring a whole desktop of fonts and libraries.
PACKAGES_NO_RECOMMENDS=(g++-mingw-w64-x86-64 wine wine64)

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing < <(missing_of "${PACKAGES[@]}")
mapfile -t missing_no_recommends < <(missing_of "${PACKAGES_NO_RECOMMENDS[@]}")
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_no_recommends[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
if [ ${#missing_no_recommends[@]} -gt 0 ]; then
  echo "Installing without recommends: ${missing_no_recommends[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing_no_recommends[@]}" >/dev/null
fi
