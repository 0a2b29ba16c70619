#pragma once

// Every area of the HUD, for code that looks at the whole of it (tests, tools). Code in one area
// includes only the areas it talks to.
#include "kelpmoor/ui/presenters/AchievementsArea.h"
#include "kelpmoor/ui/presenters/CardsArea.h"
#include "kelpmoor/ui/presenters/EnergyArea.h"
#include "kelpmoor/ui/presenters/EventArea.h"
#include "kelpmoor/ui/presenters/ExploreArea.h"
#include "kelpmoor/ui/presenters/FailureArea.h"
#include "kelpmoor/ui/presenters/GuideArea.h"
#include "kelpmoor/ui/presenters/IntroArea.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/presenters/MessagesArea.h"
#include "kelpmoor/ui/presenters/OfflineArea.h"
#include "kelpmoor/ui/presenters/PiratesArea.h"
#include "kelpmoor/ui/presenters/PrivilegesArea.h"
#include "kelpmoor/ui/presenters/QuestArea.h"
#include "kelpmoor/ui/presenters/SettingsArea.h"
#include "kelpmoor/ui/presenters/ShortageArea.h"
#include "kelpmoor/ui/presenters/TopBarArea.h"
#include "kelpmoor/ui/presenters/UtilityRowArea.h"
#include "kelpmoor/ui/presenters/WorkBarArea.h"
