#include "panels/UIWeb.h"

#include "shell/GameControl.h"

UIWeb gUIWeb;

void UIWeb::OpenOutside(const std::string& link) {
    if (pGameCtrl && !link.empty()) pGameCtrl->RequestOpenLink(link);
}
