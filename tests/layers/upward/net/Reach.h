#pragma once
#include "handlers/MsgLogin.h"
