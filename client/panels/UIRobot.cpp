#include "panels/UIRobot.h"

UIRobot gUIRobot;
