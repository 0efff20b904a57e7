/*
 * Keeps one FormInfo per class name in a hash and answers the lookups made on it. Lookups by name
 * go through find, while those by alias, command or notice walk the registered forms. Forms have
 * to be added before they are asked for, and the command helpers turn a missing class into a
 * disabled action.
 */
#include "kit/forms/FormRegistry.h"

#include "common/LangText.h"

#include <QAction>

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
    // Copied first, since info is moved from in the same call that needs the key.
    const QString name = info.className;
    m_forms.insert(name, std::move(info));
}

const FormInfo *FormRegistry::find(const QString &className) const
{
    // The pointer leads into the hash, so a later add may invalidate it.
    const auto found = m_forms.constFind(className);
    return found == m_forms.cend() ? nullptr : &*found;
}

const FormInfo &FormRegistry::info(const QString &className) const
{
    if (const FormInfo *found = find(className))
        return *found;
    if (m_missObserver)
        m_missObserver(className);
    throw std::out_of_range(QStringLiteral("no form class %1").arg(className).toStdString());
}

QStringList FormRegistry::classNames() const
{
    // The hash has no stable order; sorting gives refreshedAfter its class name order.
    QStringList names = m_forms.keys();
    names.sort();
    return names;
}

void FormRegistry::setMissObserver(std::function<void(const QString &className)> observer)
{
    m_missObserver = std::move(observer);
}

const FrameTraits *FormRegistry::frameTraits(const QString &className) const
{
    const FormInfo *found = find(className);
    return found && found->frame ? &*found->frame : nullptr;
}

TreeLevel FormRegistry::treeLevelOf(const QString &className) const
{
    const FrameTraits *traits = frameTraits(className);
    return traits ? traits->treeLevel : TreeLevel::None;
}

QString FormRegistry::frameClassOf(const QString &className) const
{
    // An alias wins over a class registered under the same name. If two classes list the alias,
    // hash order decides which is returned.
    for (const FormInfo &form : m_forms) {
        if (form.frame && form.frame->aliases.contains(className))
            return form.className;
    }
    return className;
}

QList<std::pair<QString, int>> FormRegistry::refreshedAfter(ClientNotice notice) const
{
    QList<std::pair<QString, int>> lists;
    for (const QString &name : classNames()) {
        const FrameTraits *traits = frameTraits(name);
        if (!traits)
            continue;
        // A class is listed once per matching entry: OptionsSaved with tags 1 and 2 gives two
        // pairs of the same name.
        for (const NoticeRefresh &refresh : traits->notices) {
            if (refresh.notice == notice)
                lists.append({name, refresh.tag});
        }
    }
    return lists;
}

const FormInfo *FormRegistry::formOfCommand(const QString &command) const
{
    for (const FormInfo &form : m_forms) {
        // Forms without a command have an empty mainCommand, so an empty argument would otherwise
        // match one of them.
        if (!command.isEmpty() && form.mainCommand == command)
            return &form;
    }
    return nullptr;
}

FormRegistry &Forms()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static FormRegistry forms;
    return forms;
}

bool IsInBuild(const QString &className, const FormRegistry &forms)
{
    return forms.find(className) != nullptr;
}

void EnableFormCommand(QAction &action, bool enabled, const QString &className, const FormRegistry &forms)
{
    EnableBuiltCommand(action, enabled, IsInBuild(className, forms));
}

void EnableBuiltCommand(QAction &action, bool enabled, bool inBuild)
{
    action.setEnabled(enabled && inBuild);
    // An empty tooltip makes Qt fall back to the action's text, which also clears an earlier "not
    // in build" hint.
    action.setToolTip(inBuild ? QString() : GetLangText(QStringLiteral("Common"), QStringLiteral("NotInBuild")));
}
