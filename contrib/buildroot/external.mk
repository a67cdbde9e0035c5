# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
include $(sort $(wildcard $(BR2_EXTERNAL_MODEFLAG_PATH)/package/*/*.mk))
