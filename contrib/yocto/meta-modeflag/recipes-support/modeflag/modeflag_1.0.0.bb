# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
SUMMARY = "Switch the mode flag item of the shared IPC store"
DESCRIPTION = "modeflag s writes 1, modeflag c writes 0, to the mode flag \
item of the platform's shared IPC store through the platform's libmipc.so, \
which this recipe does not build."
HOMEPAGE = "https://modeflag.example.org"
SECTION = "utils"
LICENSE = "MIT"
LIC_FILES_CHKSUM = "file://LICENSE;md5=7dc48384ba789ee18140610ee91b131d"

# The recipe that provides the platform's libmipc.so (see the layer's README).
MODEFLAG_MIPC_RECIPE ??= "libmipc"
MODEFLAG_RELEASE_SITE ??= "https://modeflag.example.org/releases"

DEPENDS = "${MODEFLAG_MIPC_RECIPE}"

# modeflag-1.0.0.tar.gz of commit cca7ef1d1b3182c5f7146ab16cf7fe44033c277c
SRC_URI = "${MODEFLAG_RELEASE_SITE}/modeflag-${PV}.tar.gz"
SRC_URI[sha256sum] = "443024d5ed4304afc7814e6ec7367b885cdc64cda32186c3b1fb37b2c88d50b8"

S = "${WORKDIR}/modeflag-${PV}"

inherit cmake

EXTRA_OECMAKE = "-DBUILD_TESTING=OFF"
