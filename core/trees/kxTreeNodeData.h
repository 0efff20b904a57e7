#pragma once

#include "core/trees/MetaClass.h"

#include <QVariant>

class TdnClientDataSet;
class TDataSet;

// The kinds of value a tree node holds. Blobs are refused.
enum CTDataType { ctNone = 0, ctInt = 1, ctNumeric = 2, ctDouble = 3, ctText = 4, ctBlob = 5 };

// One value of a tree node, belonging to one owner object and one column.
class TkxTreeNodeData : public TMetaClass
{
public:
    // Error codes of its own.
    enum { errLoadEOF = 100, errLoadGeneral = 101, errSave = 102 };

    TkxTreeNodeData(TkxTreeNode *node, int ownerID);

    QString ClassName() const override;
    void Clear() override;

    CTDataType dataType() const { return m_dataType; }
    int CID() const { return m_cid; }
    int OwnerID() const { return m_ownerID; }
    const QVariant &value() const { return m_value; }

    void setCID(int cid);
    // A change even when the owner stays the same.
    void setOwnerID(int ownerID);
    void setDeleted(bool deleted);
    void Delete() { setDeleted(true); }

    // 0, false and empty without a value; throw std::runtime_error when the value
    // does not convert.
    int getInt() const;
    bool getBool() const;
    QString getTxt() const;
    // Each sets the type and the value, a change only when either differs (for
    // setBool: the type or the truth of the value). A Boolean is the integer 1 or 0.
    void setInt(int value);
    void setBool(bool value);
    void setTxt(const QString &value);
    void setNumeric(double value);
    void setDouble(double value);

    // Reads the next value of the node for `ownerID` (negative: any owner) from
    // a dataset that several values share, opening it on the node's values when
    // it is not open on them yet. Answers whether a value was read.
    bool Load(TdnClientDataSet &dataSet, int ownerID);
    // Writes the value when it has an owner and a type and something changed;
    // a deleted value is removed on the server and becomes new and empty. In a
    // client transaction (see TkxTree::Save).
    bool Save();

    QString GetErrorText(int code) const override;
    QString GetDescription() const override;
    void SaveToStrings() override;
    void LoadFromStrings() override;
    // The description, the tree's server error when asked for, and ": " + text.
    QString ExceptionMsg(const QString &text, bool withServerError) const;

private:
    friend class TkxTreeNode;
    friend class TkxTree;

    // Takes type, id, owner, column and value from a row of a value list.
    void takeRow(const TDataSet &row);
    bool isSavable() const;
    bool belongsToNode(const TDataSet &row, int ownerID) const;
    void setTyped(CTDataType type, const QVariant &value);
    bool saveValue();
    // Before the first write of a save's transaction: the state that its rollback puts back.
    void keepStateBeforeWrite();
    void removeOnServer();
    void storeOnServer();
    [[noreturn]] void conversionFailed(const char *what) const;
    void ShowError(const QString &operation, const QString &message) const;

    CTDataType m_dataType = ctNone;
    int m_cid = -1;
    int m_ownerID = -1;
    QVariant m_value;
};
