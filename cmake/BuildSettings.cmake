# Built-in secrets and default hosts live here, never in the sources. They are baked into
# one generated header (velmora_build_settings.h) and must never be logged or shown.
set(VELMORA_ARCHIVE_PASSWORD "qindu#4072" CACHE STRING "Password of the shipped database archives")
set(VELMORA_APP_VERSION "6.2.1" CACHE STRING "Version text of the package")
set(VELMORA_APP_BUILD_NUMBER "113" CACHE STRING "Build number of the package")
