#pragma once

#include "common/TxLog.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

// One line of a language text file: a section header (Section -1) or an entry
// (Section: the index of its header; -1 when it stands before any header).
struct TxLngManItem
{
    QString Name;
    QString Value;
    int Section = -1;
};

// One language of the configuration: its code, display name and texts.
class TxLngFile
{
public:
    static constexpr int MaxValueLength = 999;

    // Asks whether to create a missing text file (see OpenIniFile).
    TxLngFile(const QString &name, const QString &cfgFile, const QString &langName, const QString &fileName);

    const QString &Name() const { return m_name; }
    const QString &LangName() const { return m_langName; }
    const QString &FileName() const { return m_fileName; }
    const QString &CfgFile() const { return m_cfgFile; }

    // Reads the text file; a missing file leaves the language empty. Throws
    // std::runtime_error when the file exists but cannot be read.
    void LoadFromFile();
    void ClearItems();
    void OpenIniFile();
    void AddItem(const QString &name, const QString &value, int section);
    int GetCount() const { return int(m_items.size()); }
    const TxLngManItem &GetItem(int index) const { return m_items[std::size_t(index)]; }

    // The first non-empty value of `name` in `section`, both in lower case.
    QString find(const QString &section, const QString &name) const;

private:
    void addLine(const QString &line, int &section);

    QString m_name;
    QString m_fileName;
    QString m_langName;
    QString m_cfgFile;
    std::vector<TxLngManItem> m_items;
    QHash<QString, QString> m_firstValues;
};

// The languages of a configuration file and the lookup of texts by section
// and name in the active one, falling back to a default section.
class TxLngManager : public QObject
{
    Q_OBJECT
public:
    explicit TxLngManager(QObject *parent = nullptr);
    ~TxLngManager() override;

    // Where lookups that find nothing are written ("langman: ..."); may be none.
    TxLog *Log() const { return m_log; }
    void setLog(TxLog *log) { m_log = log; }

    bool Active() const { return m_active; }
    // Switching on reads the configuration and every text file. Throws
    // std::runtime_error (and stays off) when they cannot be read.
    void setActive(bool active);
    const QString &CfgFile() const { return m_cfgFile; }
    void setCfgFile(const QString &cfgFile);
    int ActiveLngIndex() const { return m_activeLngIndex; }
    void setActiveLngIndex(int index);
    QString ActiveLngDesc() const;
    void setActiveLngDesc(const QString &desc);
    const QString &DefaultSection() const { return m_defaultSection; }
    void setDefaultSection(const QString &section);

    QString GetText(const QString &section, const QString &name, bool emptyIfMissing) const;
    TxLngFile *GetLngFile(int index) const;
    int GetLngCount() const { return int(m_files.size()); }

private:
    bool ReadCfgFile();
    void LoadAll();
    void ClearFiles();
    QString findText(const QString &section, const QString &name) const;

    QPointer<TxLog> m_log;
    bool m_active = false;
    QString m_cfgFile;
    int m_activeLngIndex = -1;
    QString m_defaultSection;
    std::vector<std::unique_ptr<TxLngFile>> m_files;
};
