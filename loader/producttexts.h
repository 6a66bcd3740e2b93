// The product's texts from ":/ProdCfg.xml" of the registered language resource. Every call
// reads the file afresh, so the texts follow a language switch at once. A resource without
// the file gives empty texts (and the reader's open warning on every call).
#pragma once

#include <QString>

// The product plug-in's name ("ProdName").
QString prodName();
// What the Download Manager pages set up ("SystemName"); the product name when it is empty.
QString systemName();
// Put directly in front of the product name on the intro page ("IntroPageString1").
QString introPageString1();
// Put directly in front of the product name on the product page ("InstallProdPageString1").
QString installProdPageString1();
// The product phrase of the finish page ("FinishPageString1").
QString finishPageString1();
