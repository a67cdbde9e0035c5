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

# modeflag-1.0.0.tar.gz of commit 98d278fe168d88e05852205ca88d4e1ce2cf7514
SRC_URI = "${MODEFLAG_RELEASE_SITE}/modeflag-${PV}.tar.gz"
SRC_URI[sha256sum] = "992058c5721e7d869bcc234df1cd8f7e26cc9d1d8a37c802d818a92180c8f184"

S = "${WORKDIR}/modeflag-${PV}"

inherit cmake

EXTRA_OECMAKE = "-DBUILD_TESTING=OFF"
