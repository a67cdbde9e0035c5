# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
################################################################################
#
# modeflag
#
################################################################################

MODEFLAG_VERSION = 1.0.0
MODEFLAG_SITE = https://modeflag.example.org/releases
MODEFLAG_LICENSE = MIT
MODEFLAG_LICENSE_FILES = LICENSE
MODEFLAG_DEPENDENCIES = $(call qstrip,$(BR2_PACKAGE_MODEFLAG_MIPC_PACKAGE))
MODEFLAG_CONF_OPTS = -DBUILD_TESTING=OFF

$(eval $(cmake-package))
