# The Debian package: `cpack -G DEB` in a Release build folder. What goes in
# is what `cmake --install` puts under /usr.
set(QUORVEL_DEB_MAINTAINER "The Quorvel maintainers <maintainers@quorvel.example.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "The Quorvel maintainers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUORVEL_DEB_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for Internet Relay Chat")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# No debug information in the installed program.
set(CPACK_STRIP_FILES ON)
# Folders as dpkg makes them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_NAME quorvel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORVEL_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quorvel.example.invalid)
# The long text below the summary line; CPack puts the summary above it and
# indents it as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorvel chats on IRC networks in one window, with a tab for the server,
each channel and each private conversation. It connects over TLS, logs in
with SASL or a client certificate, keeps logs, plays sounds and shows
popups for chosen events, sends and receives files with DCC, and runs
plug-ins that answer on the user's behalf.")
# The libraries the program links, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the links do not show: Qt draws its windows through a platform plug-in
# it loads itself, and sounds come from SDL2_mixer, opened at the first sound
# (the program runs silent without it); emoji are drawn in colour with the
# Noto font; the spell checker marks words only with a dictionary installed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-mixer-2.0-0, fonts-noto-color-emoji, hunspell-en-us, hunspell-ru")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
