#include "producttexts.h"

#include "inixmlreader.h"

namespace {

// A fresh reader on every call: the file belongs to whichever language resource is
// registered at this moment.
QString readProductText(const char *key)
{
    const IniXmlReader productSettings(QStringLiteral(":/ProdCfg.xml"));
    return productSettings.get_value(QLatin1String(key));
}

} // namespace

QString prodName()
{
    return readProductText("ProdName");
}

QString systemName()
{
    const IniXmlReader productSettings(QStringLiteral(":/ProdCfg.xml"));
    const QString name = productSettings.get_value(QStringLiteral("SystemName"));
    return name.isEmpty() ? productSettings.get_value(QStringLiteral("ProdName")) : name;
}

QString introPageString1()
{
    return readProductText("IntroPageString1");
}

QString installProdPageString1()
{
    return readProductText("InstallProdPageString1");
}

QString finishPageString1()
{
    return readProductText("FinishPageString1");
}
