# Built-in secrets and default hosts live here, never in the sources. They are baked into
# one generated header (velmora_build_settings.h) and must never be logged or shown.
set(VELMORA_ARCHIVE_PASSWORD "qindu#4072" CACHE STRING "Password of the shipped database archives")
set(VELMORA_APP_VERSION "6.2.1" CACHE STRING "Version text of the package")
set(VELMORA_APP_BUILD_NUMBER "113" CACHE STRING "Build number of the package")
set(VELMORA_WORDS_EDITOR_GROUP "735102468" CACHE STRING "Chat group named in the words editor's guidance for questions")
set(VELMORA_LINK_SCHEME "velmora" CACHE STRING "Scheme of the links that open the app (the desktop entry hands them over)")

# Online service. The run script starts the local service on this loopback port, so every
# default host below points at it and a new user gets the online features with no outside service.
set(VELMORA_LOCAL_SERVICE_PORT "47820" CACHE STRING "Loopback port of the local service of the sample run")
set(VELMORA_TOKEN_KEYWORD "lumvetra" CACHE STRING "Key word of the request token (8 lowercase letters)")
set(VELMORA_CONFIG_AES_KEY "k3Vq9XmP2rLw7TzB5nHd8sJf4YcG6aQe" CACHE STRING "AES-256 key of the stored online configuration (32 ASCII characters)")
set(VELMORA_DOWNLOAD_CODE_POSITION "7" CACHE STRING "Index in the token digest of the 4-character download code")
set(VELMORA_DEFAULT_API_HOST_2 "http://127.0.0.1:47820/api" CACHE STRING "Primary API host of installations before the deadline")
set(VELMORA_DEFAULT_API_HOST_11 "http://127.0.0.1:47820/api" CACHE STRING "Primary API host of installations at or after the deadline")
set(VELMORA_DEFAULT_SECONDARY_API_HOST_2 "http://127.0.0.1:47820/api" CACHE STRING "Secondary API host before the deadline")
set(VELMORA_DEFAULT_SECONDARY_API_HOST_11 "http://127.0.0.1:47820/api" CACHE STRING "Secondary API host at or after the deadline")
set(VELMORA_DEFAULT_FINAL_API_HOST "http://127.0.0.1:47820/api" CACHE STRING "Last API host in line")
set(VELMORA_DEFAULT_DOWNLOAD_HOST "http://127.0.0.1:47820" CACHE STRING "Download host used when no measured host is usable")
set(VELMORA_CONFIG_FALLBACK_HOSTS
  "http://127.0.0.1:47821/api;http://127.0.0.1:47822/api;http://127.0.0.1:47823/api;http://127.0.0.1:47824/api;http://127.0.0.1:47825/api;http://127.0.0.1:47826/api;http://127.0.0.1:47827/api;http://127.0.0.1:47828/api;http://127.0.0.1:47829/api;http://127.0.0.1:47830/api;http://127.0.0.1:47831/api;http://127.0.0.1:47832/api;http://127.0.0.1:47833/api;http://127.0.0.1:47834/api;http://127.0.0.1:47835/api;http://127.0.0.1:47836/api;http://127.0.0.1:47837/api;http://127.0.0.1:47838/api;http://127.0.0.1:47839/api"
  CACHE STRING "The 19 fallback hosts of the online configuration fetch, joined by ';'")
set(VELMORA_SHORTEN_URL "http://127.0.0.1:47820/s" CACHE STRING "Link-shortening page of shared song links")
set(VELMORA_HELP_URL "http://127.0.0.1:47820/help" CACHE STRING "Help pages")
set(VELMORA_PAY_URL "http://127.0.0.1:47820/pay" CACHE STRING "Appreciation page")
set(VELMORA_CONTACT_QQ "10000" CACHE STRING "Contact number on the QQ chat service")
set(VELMORA_CONTACT_EMAIL "support@velmora.invalid" CACHE STRING "Contact e-mail address")
# A WebDAV account the storage page's "测试" copies into its form; none is built in.
set(VELMORA_WEBDAV_TEST_URL "" CACHE STRING "Test WebDAV service address")
set(VELMORA_WEBDAV_TEST_USER_NAME "" CACHE STRING "Test WebDAV user name")
set(VELMORA_WEBDAV_TEST_PASSWORD "" CACHE STRING "Test WebDAV password")
