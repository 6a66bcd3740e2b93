// The current language of the whole program: its translation is installed in the
// application and its resource file is registered at ":/", so that ":/ProdCfg.xml" and the
// language's pictures come from it. One process-wide state behind static calls.
#pragma once

#include "languagerecord.h"

#include <Qt>

class LanguageContext
{
public:
    // Makes the language current: swaps the installed translation and re-registers the
    // resource file. The language change events that follow reach the windows after this
    // call has returned, so they already see the new resource.
    static void setLanguage(const LanguageRecord &record);

    // The current language; invalid until the first setLanguage.
    static LanguageRecord currentLanguage();
    static bool isRightToLeft();
    static Qt::LayoutDirection layoutDirection();

    LanguageContext() = delete;
};
