include $(sort $(wildcard $(BR2_EXTERNAL_MODEFLAG_PATH)/package/*/*.mk))
