#pragma once

#include "core/session/FrameKinds.h"
#include "db/tables/TableKeys.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QAction;

// The level the navigation tree builds from business data under the nodes of
// a list, and which the list's refreshes and the tree's locating, editing and
// dropping work on.
enum class TreeLevel {
    None,
    Currencies,     // the currencies; a node shows the currency's rates
    PartnerKinds,   // the partner kinds
    GoodsGroups,    // the goods groups, then the web shops and their catalogues
    ServiceGroups,  // the service groups
    CardGroups,     // the discount-card groups
    Stock,          // the warehouses or the goods groups, as the stock tree mode says
};

// The server's change notices (the code of WMCallBack): what another session
// changed.
enum ChangeNotifyCode : int {
    cnMeasures = 1,
    cnAccountTypes = 2,
    cnWarehouses = 3,
    cnBanks = 4,
    cnGoods = 5,
    cnPartners = 6,
    cnCurrencies = 7,
    cnStock = 8,
    cnIncomingWaybills = 9,
    // Both name the payment documents.
    cnPayments = 10,
    cnPaymentsToo = 11,
    cnPriceTypes = 12,
    cnCountries = 13,
};

// What the client does that some lists follow, besides the server's change
// notices.
enum class ClientNotice {
    DefaultEnterprise,    // another own enterprise became the current one
    EnterpriseDocuments,  // the documents shown are those of the current enterprise only
    OptionsSaved,         // the program settings were saved
};

// A list that refreshes after a client notice; with a tag, only its frames of
// that tag.
struct NoticeRefresh
{
    ClientNotice notice;
    int tag = 0;

    bool operator==(const NoticeRefresh &) const = default;
};

// What the navigation window and the tree know of a list frame class.
struct FrameTraits
{
    // The frame's FrameKind (a FrameKindCode); a frame whose kind depends on
    // its tag sets its own.
    int kind = fkNone;
    // One frame per window, whatever the group type of the node.
    bool tagless = false;
    // The parameter of the frame's DoOpen.
    int openParam = 0;
    // The server's change notices after which the window's frames of the class
    // read their list again.
    QList<ChangeNotifyCode> changeCodes{};
    QList<NoticeRefresh> notices{};
    TreeLevel treeLevel = TreeLevel::None;
    // The dialog class that edits a group node of the tree level.
    QString groupDialog{};
    // Further names of nodes that show the frame (the report names the report
    // centre shows).
    QStringList aliases{};
    // A record located from elsewhere is found under any node of the class,
    // whatever group type the caller named.
    bool locatesInAnyNode = false;
};

// What the client knows of each form and frame class by its name: the class
// name is the key of rights, settings groups, help topics, export profiles,
// refreshes by class and the navigation window's class table (which the
// database stores), so nothing looks a class up in a chain of ifs.
//
// Each subsystem registers its forms in its Register.cpp, in one function
// that the program calls at start:
//   void RegisterRefbookForms(FormRegistry &forms)
//   {
//       forms.add(FormInfo::list<TfmMeasures>("TfmMeasures", {.kind = fkMeasures, .changeCodes = {1}}));
//       forms.add(FormInfo::of<TfrmEditMeasure>("TfrmEditMeasure"));
//   }
// The navigation window makes its frames with create<TdnBaseFrame>(name) and
// takes what it does with them from their traits; a frame names its edit
// dialog with dialogClassOf (DialogOpener.h).
struct FormInfo
{
    using Factory = std::function<std::unique_ptr<QWidget>()>;

    QString className{};
    // Makes the form without an owner.
    Factory create{};
    // The class name the user's rights are kept under; the form's own when empty.
    QString rightsClass{};
    // Set for a list frame.
    std::optional<FrameTraits> frame{};
    // Where the form's caption is in the language texts.
    QString captionSection{};
    QString captionKey{};
    // The object name of the main window's command that opens the form.
    QString mainCommand{};

    QString RightsClass() const { return rightsClass.isEmpty() ? className : rightsClass; }
    // The caption in the interface language; empty without a caption key.
    QString Caption() const;
    // The frame's kind; fkNone for a form that is no list frame.
    int FrameKind() const { return frame ? frame->kind : fkNone; }
    // The table of the records of the rights class (db/tables/TableKeys.tsv):
    // the table its list deletes from and takes new keys for. Nothing for a
    // class without one.
    std::optional<TableKey> Table() const { return OwnTableKey(RightsClass()); }

    template<typename Form>
    static FormInfo of(const QString &className)
    {
        return FormInfo{.className = className, .create = [] { return std::make_unique<Form>(); }};
    }
    template<typename Frame>
    static FormInfo list(const QString &className, FrameTraits traits = {})
    {
        return FormInfo{
            .className = className, .create = [] { return std::make_unique<Frame>(); }, .frame = std::move(traits)};
    }
};

class FormRegistry
{
public:
    // Throws std::logic_error for a class without a name or factory, or one
    // registered already.
    void add(FormInfo info);
    // Nothing for a class that is not registered.
    const FormInfo *find(const QString &className) const;
    // Throws std::out_of_range for a class that is not registered.
    const FormInfo &info(const QString &className) const;
    QStringList classNames() const;
    // Tells `observer` of every class asked of info or create that is not
    // registered, before the call throws; nullptr stops it. A test walking the
    // commands learns so of one that reaches a form this build lacks.
    void setMissObserver(std::function<void(const QString &className)> observer);

    // The traits of the list frame class `className`; nothing for a class that
    // is not registered or is no list frame.
    const FrameTraits *frameTraits(const QString &className) const;
    // The tree level of the frame class; None for any other name.
    TreeLevel treeLevelOf(const QString &className) const;
    // The frame class that shows a node of `className`: the class that has it
    // among its aliases, else the name itself.
    QString frameClassOf(const QString &className) const;
    // The frame classes that refresh after `notice`, each with the tag of its
    // frames (0: every frame of the class), in class name order.
    QList<std::pair<QString, int>> refreshedAfter(ClientNotice notice) const;
    // The form the main window's command `command` opens; nullptr when this
    // build has none.
    const FormInfo *formOfCommand(const QString &command) const;

    // A new form of the class, without an owner. Throws std::out_of_range for a
    // class that is not registered and std::logic_error for one that is not a `Form`.
    template<typename Form>
    std::unique_ptr<Form> create(const QString &className) const
    {
        std::unique_ptr<QWidget> form = info(className).create();
        auto *typed = qobject_cast<Form *>(form.get());
        if (!typed) {
            throw std::logic_error(QStringLiteral("the form class %1 is not a %2")
                                       .arg(className, QLatin1StringView(Form::staticMetaObject.className()))
                                       .toStdString());
        }
        form.release();
        return std::unique_ptr<Form>(typed);
    }

private:
    QHash<QString, FormInfo> m_forms;
    std::function<void(const QString &className)> m_missObserver;
};

// The program's registry.
FormRegistry &Forms();

// What a form of another subsystem takes from its openers: the small
// interface `Interface` that `form` implements, so that an opener calls it
// by type and never by a method's name. Throws std::logic_error for a form
// that does not implement it.
template<typename Interface>
Interface &FormInterface(QWidget &form)
{
    auto *offered = dynamic_cast<Interface *>(&form);
    if (!offered) {
        throw std::logic_error(QStringLiteral("the form %1 does not take what its opener gives it")
                                   .arg(QLatin1StringView(form.metaObject()->className()))
                                   .toStdString());
    }
    return *offered;
}

// Enables `action` while `enabled`, when the form class `className` is in this
// build; a command whose form is not stays off and says why in its tooltip.
void EnableFormCommand(QAction &action, bool enabled, const QString &className, const FormRegistry &forms = Forms());
// Whether the form class `className` is in this build.
bool IsInBuild(const QString &className, const FormRegistry &forms = Forms());
// The same for a command whose window is in this build when `inBuild`.
void EnableBuiltCommand(QAction &action, bool enabled, bool inBuild);
