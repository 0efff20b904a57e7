#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TkxTreeNode;

// The base of the objects that the client keeps on the server: identity, name,
// dates, change state, the last error with a code and a text, a description for
// messages, and a snapshot of the state as "name=value" lines. Operations that
// fail answer false and keep their error here instead of raising.
class TMetaClass
{
public:
    explicit TMetaClass(TkxTreeNode *node = nullptr);
    virtual ~TMetaClass();
    TMetaClass(const TMetaClass &) = delete;
    TMetaClass &operator=(const TMetaClass &) = delete;

    // The name of the class: the start of descriptions and the language section
    // of the error texts.
    virtual QString ClassName() const;

    int ID() const { return m_id; }
    const QString &Name() const { return m_name; }
    // Invalid when not set.
    const QDateTime &Date() const { return m_date; }
    const QDateTime &DateAdded() const { return m_dateAdded; }
    const QDateTime &DateModified() const { return m_dateModified; }
    bool isNew() const { return m_new; }
    bool isModified() const { return m_modified; }
    bool isDeleted() const { return m_deleted; }
    void setModified(bool modified) { m_modified = modified; }
    // Calls of Changed() since the last Clear().
    int ChangeCount() const { return m_changeCount; }
    // The tree node the object belongs to, if any.
    TkxTreeNode *Node() const { return m_node; }

    std::function<void(TMetaClass &sender)> OnChange;

    // Id -1, no name, no dates, new and unchanged, no error.
    virtual void Clear();
    // Marks the object modified now, counts the change and tells OnChange.
    void Changed();

    int ErrorCode() const { return m_errorCode; }
    const QString &ErrorText() const { return m_errorText; }
    // The text is `text`, or without one the language text "err_<code>" of the
    // errorTextSection(), or else GetErrorText(code); `append` keeps the previous
    // error's text before it, and `extra` follows after ". ".
    void SetError(int code, const QString &text = QString(), bool append = false, const QString &extra = QString());
    void ClearError();
    // The built-in text of an error code, empty for codes the class does not know.
    virtual QString GetErrorText(int code) const;
    virtual QString GetDescription() const;
    // The error text, "; " and the description.
    QString GetErrorInfo() const;

    // The snapshot: SaveToStrings() replaces the lines by the current state and
    // LoadFromStrings() puts that state back. A value that does not convert stops
    // the reading of the class's lines; what was read so far stays.
    virtual void SaveToStrings();
    virtual void LoadFromStrings();
    virtual void FreeStrings();
    // Null until SaveToStrings() made the lines.
    const QStringList *Strings() const { return m_strings.get(); }
    QStringList *Strings() { return m_strings.get(); }

    static constexpr int NoError = 0;

protected:
    void setNode(TkxTreeNode *node) { m_node = node; }
    // The language section of the error texts: the class's own.
    virtual QString errorTextSection() const;
    // The text "err_<code>" of a language section; empty without one.
    static QString languageErrorText(const QString &section, int code);
    // Where descendants add their own snapshot lines, after the base's.
    void addStateLine(const QString &name, const QString &value);

    // Reads snapshot values in order. The first line that is missing or does not
    // convert stops it: that value and all after it stay as they are.
    class StateReader
    {
    public:
        explicit StateReader(const TMetaClass &object) : m_object(object) {}
        void read(const QString &name, QString &target);
        void read(const QString &name, int &target);
        void read(const QString &name, bool &target);
        void read(const QString &name, QDateTime &target);
        // The line's text, for values that convert by other lines; none once stopped.
        std::optional<QString> text(const QString &name);

    private:
        void stop() { m_stopped = true; }

        const TMetaClass &m_object;
        bool m_stopped = false;
    };

    int m_id = -1;
    QString m_name;
    QDateTime m_date;
    QDateTime m_dateAdded;
    QDateTime m_dateModified;
    bool m_new = true;
    bool m_modified = false;
    bool m_deleted = false;

private:
    std::optional<QString> stateValue(const QString &name) const;

    int m_changeCount = 0;
    int m_errorCode = NoError;
    QString m_errorText;
    TkxTreeNode *m_node;
    std::unique_ptr<QStringList> m_strings;
};

// A TMetaClass that owns a list of items.
class TMetaClassList : public TMetaClass
{
public:
    explicit TMetaClassList(TkxTreeNode *node = nullptr);
    ~TMetaClassList() override;

    QString ClassName() const override;
    // Frees the items (a change when there were any), then clears the object.
    void Clear() override;
    int GetCount() const { return int(m_items.size()); }

protected:
    // Null when out of range.
    TMetaClass *item(int index) const;
    int indexOfItem(const TMetaClass *item) const;
    void appendItem(std::unique_ptr<TMetaClass> item);
    // Removes the item from the list and hands it over; null when not in it.
    std::unique_ptr<TMetaClass> takeItem(const TMetaClass *item);
    void freeItems();

private:
    std::vector<std::unique_ptr<TMetaClass>> m_items;
};
