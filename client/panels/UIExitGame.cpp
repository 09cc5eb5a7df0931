#include "panels/UIExitGame.h"

UIExitGame gUIExitGame;

void UIExitGame::LeaveWorld(bool) { m_bLeaving = true; }
