// The panels that are a record and a few calls so far, and the panels nothing else names (the chat fade, the input
// dialog: the game reaches them through their windows and the dispatcher only): their one instance each. The
// client is a static library, so a module defined alone in its own file would not be linked into the program.
#include "panels/UIChatFade.h"
#include "panels/UIInputWnd.h"
#include "panels/UIPlayerTimer.h"
#include "panels/UIWar.h"
#include "panels/UIWarStat.h"

UIChatFade gUIChatFade;
UIInputWnd gUIInputWnd;
UIPlayerTimer gUIPlayerTimer;
UIWar gUIWar;
UIWarStat gUIWarStat;
