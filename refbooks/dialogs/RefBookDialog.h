#pragma once

#include "kit/forms/BaseDlg.h"
#include "refbooks/RefBookRules.h"

#include <optional>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class TDataSet;

// What a reference book's edit dialog declares: its table and key, its
// providers, the keys of its texts and how it keeps the book's default.
struct RefBookDialogSetup
{
    // The table and key column of new ids (GetMaxID).
    QString table{};
    QString keyColumn{};
    // The name of the key parameter of the providers that name one record.
    QString keyParam{};
    QString getProvider{};
    QString insertProvider{};
    QString updateProvider{};
    // The book writes deleted = 0 on every save.
    bool writesDeleted = true;
    int nameLength = 64;
    // The section of the labels; empty: the opener's name.
    QString captionSection{};
    // The titles come from the opener's section, else from the labels'.
    bool titlesFromOpener = true;
    QString titleNewKey = QStringLiteral("TitleAdd");
    QString titleCopyKey = QStringLiteral("TitleAdd");
    QString titleEditKey = QStringLiteral("TitleEdit");
    QString nameLabelKey = QStringLiteral("Name");

    // Books with a default record: the provider that clears every other
    // record's flag before this one takes it; the probe whose empty answer
    // tells that the book has no default yet (empty: none is made).
    QString setDefProvider{};
    QString getDefProvider{};
    DefaultBoxRules defaultRules{};
};

// The edit dialog of a reference book record: its name, the default check
// box in books with a default record, and the book's other inputs, which a
// descendant adds to `form` and declares through the hooks.
//
// Loading (setid): a book that probes for a default makes a record the
// default while the book has none; the default record cannot give up its
// flag here. A copy is a new record with the source's values.
//
// Saving is the edit dialog base's: one transaction that takes a new id for a
// new record, clears the other records' default flag when this one takes it,
// and writes the record; a failure shows the server's reason and keeps the
// dialog and its record as they were. Apply on a new record (or copy) leaves
// the dialog ready for the next one; on an existing record it stays on it.
// Confirm is enabled while the name (and whatever else the book requires) is
// given, Apply while confirm is and something changed.
class RefBookDialog : public TBaseDlg
{
    Q_OBJECT
public:
    explicit RefBookDialog(RefBookDialogSetup setup, bool withDefault, QWidget *parent = nullptr);

    QLineEdit *edName;
    QCheckBox *chbDefault = nullptr;
    QLabel *lName;

    void setid(int id) override;
    void SetCaptions() override;

    // Marks the record changed; every input's change calls it.
    void DataModified();
    void ActionListUpdate() override;

protected:
    // The book's other fields from the record read.
    virtual void loadFields(const TDataSet &record);
    // The book's other parameters of the insert and update providers.
    virtual ProviderParams fieldParams() const;
    // The book's other inputs emptied after Apply saved a new record.
    virtual void clearFields();
    // Whether the input the book requires besides the name is given.
    virtual bool isComplete() const;
    // The section of the labels.
    QString captionSection() const;
    // A label's text: the key's text in the label section, followed by ":".
    QString labelText(const QString &key) const;
    // Adds a labelled input; `key` names the label's text.
    QLabel *addRow(const QString &labelName, const QString &key, QWidget *input);
    // Places the default box under the rows added so far, Tab reaching it
    // after them.
    void addDefaultRow();
    // Calls DataModified whenever the user changes `edit`.
    void watch(QLineEdit *edit);

    ProviderParams RecordParams(int id) const override;
    void WriteRecord(int id, bool isNew) override;
    void ClearInputs() override;
    bool FormCloseQuery(int &modalResult) override;

    const RefBookDialogSetup m_setup;
    QFormLayout *form;

private:
    void loadDefaultState(RecordState state, bool recordIsDefault);
    bool bookHasDefault() const;
    void updateTitle();

    QList<std::pair<QLabel *, QString>> m_labels;
    QWidget *m_lastRowInput = nullptr;
    RecordState m_state = RecordState::New;
};
