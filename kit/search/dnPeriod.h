#pragma once

#include <QDateTime>
#include <QWidget>

class OptionalDateEdit;
class QComboBox;
class QLabel;
class QMenu;
class QSpinBox;
class TdnBevel;
class TdnSpeedButton;

enum TdnPeriodType { ptMonth = 0, ptQuarter = 1, ptYear = 2, ptCustom = 3 };

// The kinds a picker offers; stored as the sum of 1 (month), 2 (quarter),
// 4 (year) and 8 (custom).
class TdnPeriodTypeSet
{
public:
    constexpr TdnPeriodTypeSet() = default;
    constexpr TdnPeriodTypeSet(std::initializer_list<TdnPeriodType> types)
    {
        for (const TdnPeriodType type : types)
            m_bits |= bitOf(type);
    }
    static constexpr TdnPeriodTypeSet fromBits(int bits) { return TdnPeriodTypeSet(bits & 15); }
    static constexpr TdnPeriodTypeSet all() { return fromBits(15); }

    constexpr bool contains(TdnPeriodType type) const { return m_bits & bitOf(type); }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr int bits() const { return m_bits; }
    constexpr bool operator==(const TdnPeriodTypeSet &) const = default;

private:
    constexpr explicit TdnPeriodTypeSet(int bits) : m_bits(bits) {}
    static constexpr int bitOf(TdnPeriodType type) { return 1 << int(type); }
    int m_bits = 0;
};

enum TdnPeriodViewType { vtNormal = 0, vtShort = 1 };

// The date range of a journal's or a report's filter: a month, a quarter or
// a year of the working date, or two free dates. The owning form reads
// FromDate and ToDate (the last day, at midnight: filters extend it to the
// day's end with DayEnd). Empty free dates stand for the smallest and the
// largest date.
class TdnPeriod : public QWidget
{
    Q_OBJECT
public:
    explicit TdnPeriod(QWidget *parent = nullptr);

    // 1 January 100 and the end of 31 December 9999: the boundary dates.
    static QDateTime smallestDate();
    static QDateTime largestDate();

    QDateTime FromDate;
    QDateTime ToDate;
    // The owning form's working date; the month, quarter and year kinds show
    // the period that holds it. Day 0 of the calendar until the form sets it.
    QDateTime OnDate;

    void SetFromDate(const QDateTime &date);
    void SetToDate(const QDateTime &date);

    TdnPeriodType PeriodType() const { return m_periodType; }
    void setPeriodType(TdnPeriodType type);
    TdnPeriodTypeSet PeriodTypes() const { return m_periodTypes; }
    void setPeriodTypes(TdnPeriodTypeSet types);
    TdnPeriodViewType ViewType() const { return m_viewType; }
    void setViewType(TdnPeriodViewType type);

    bool AutoAlign() const { return m_autoAlign; }
    void setAutoAlign(bool autoAlign);
    int EditorsOffset() const { return m_editorsOffset; }
    void setEditorsOffset(int offset);
    int EditorsInterval() const { return m_editorsInterval; }
    void setEditorsInterval(int interval);
    bool GoNextOnEnter() const { return m_goNextOnEnter; }
    void setGoNextOnEnter(bool goNext) { m_goNextOnEnter = goNext; }

    const QString &CapType() const { return m_capType; }
    void setCapType(const QString &caption);
    const QString &CapMonth() const { return m_capMonth; }
    void setCapMonth(const QString &caption);
    const QString &CapYear() const { return m_capYear; }
    void setCapYear(const QString &caption);
    const QString &CapQuarter() const { return m_capQuarter; }
    void setCapQuarter(const QString &caption);
    const QString &CapFrom() const { return m_capFrom; }
    void setCapFrom(const QString &caption);
    const QString &CapTo() const { return m_capTo; }
    void setCapTo(const QString &caption);
    const QString &CapSelPeriod() const { return m_capSelPeriod; }
    void setCapSelPeriod(const QString &caption);

    // The key under the user's settings where the kind and the from-date are
    // kept, as values named after the picker's object name.
    const QString &RegistryPath() const { return m_registryPath; }
    void setRegistryPath(const QString &path) { m_registryPath = path; }
    void LoadFromRegistry();
    void SaveToRegistry() const;

    // Room for both dates of the custom kind, each after its label.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // The inner controls, by the names tests and forms find them.
    QComboBox *kindCombo() const { return m_kindCombo; }
    QMenu *kindMenu() const { return m_kindMenu; }

signals:
    void OnChange();

protected:
    // Lists the kinds of PeriodTypes in the kind combo and the kind menu.
    virtual void FillPeriodTypes();
    virtual void DoChange();
    // Fills the kind combo with `names` (month, quarter, year, custom) of the
    // offered kinds and rebuilds the menu; nothing is selected yet.
    void fillKinds(const QStringList &names);
    void selectKindItem();
    void RebuildMenu();
    void UpdateDates();
    void UpdateEditors();
    void AlignEditors();

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QComboBox *m_monthCombo;
    QComboBox *m_quarterCombo;
    bool m_suppressChange = false;
    bool m_kindHandlerAttached = true;

private:
    // Where the editors of a row begin, and how wide a date editor is.
    int editorsLeft() const;
    int dateEditWidth() const;
    void buildParts();
    void watchEditors();
    void kindChanged();
    void editorValueChanged();
    void enterInDateEdit(OptionalDateEdit *edit);
    void positionOnDate();
    // The dates of month (quarter) `index` of `year`, or of the year, by the kind.
    void takeKindDates(int year, int index);
    int rowHeight() const;
    void placeLabel(QLabel *label, int x, int rowTop) const;

    QComboBox *m_kindCombo;
    QLabel *m_kindLabel;
    QSpinBox *m_yearSpin;
    OptionalDateEdit *m_fromEdit;
    OptionalDateEdit *m_toEdit;
    QLabel *m_leftLabel;
    QLabel *m_rightLabel;
    QMenu *m_kindMenu;
    TdnSpeedButton *m_dropDown;
    TdnBevel *m_captionBevel;

    TdnPeriodType m_periodType = ptCustom;
    TdnPeriodTypeSet m_periodTypes = TdnPeriodTypeSet::all();
    TdnPeriodViewType m_viewType = vtNormal;
    bool m_autoAlign = false;
    int m_editorsOffset = 80;
    int m_editorsInterval = 4;
    bool m_goNextOnEnter = true;
    QString m_capType = QStringLiteral("Period Type ");
    QString m_capMonth = QStringLiteral("Month:");
    QString m_capYear = QStringLiteral("Year:");
    QString m_capQuarter = QStringLiteral("Quarter:");
    QString m_capFrom = QStringLiteral("From:");
    QString m_capTo = QStringLiteral("To:");
    QString m_capSelPeriod = QStringLiteral("Period select");
    QString m_registryPath;
};
