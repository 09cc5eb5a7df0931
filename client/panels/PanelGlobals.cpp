// The panels that are a record and a few calls so far: their one instance each.
#include "panels/UIPlayerTimer.h"
#include "panels/UIViewInspect.h"
#include "panels/UIWar.h"
#include "panels/UIWarStat.h"

UIPlayerTimer gUIPlayerTimer;
UIViewPlayer gUIViewPlayer;
UIViewPet gUIViewPet;
UIWar gUIWar;
UIWarStat gUIWarStat;
