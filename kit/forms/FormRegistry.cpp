#include "kit/forms/FormRegistry.h"

#include "common/LangText.h"

QString FormInfo::Caption() const
{
    return captionKey.isEmpty() ? QString() : GetLangText(captionSection, captionKey);
}

void FormRegistry::add(FormInfo info)
{
    if (info.className.isEmpty() || !info.create)
        throw std::logic_error("a form class needs a name and a factory");
    if (m_forms.contains(info.className))
        throw std::logic_error(
            QStringLiteral("the form class %1 is registered already").arg(info.className).toStdString());
    const QString name = info.className;
    m_forms.insert(name, std::move(info));
}

const FormInfo *FormRegistry::find(const QString &className) const
{
    const auto found = m_forms.constFind(className);
    return found == m_forms.cend() ? nullptr : &*found;
}

const FormInfo &FormRegistry::info(const QString &className) const
{
    if (const FormInfo *found = find(className))
        return *found;
    throw std::out_of_range(QStringLiteral("no form class %1").arg(className).toStdString());
}

QStringList FormRegistry::classNames() const
{
    QStringList names = m_forms.keys();
    names.sort();
    return names;
}

FormRegistry &Forms()
{
    static FormRegistry forms;
    return forms;
}
