/*
 * Answers the navigation window's layout, find and help questions from fixed tables, with no state
 * beyond constants. The functions don't call each other; the two locate-type conversions are a
 * pair and must stay each other's inverse for the three criteria.
 */
#include "shell/navigation/NavigationRules.h"

#include "kit/forms/dnBaseFrame.h"

#include <QList>
#include <QSet>

// The first rule that fits both the screen class and the view wins. View 16 gets 900 by 600 at
// 1024 pixels or more and 780 by 560 at 1023; view 8 has no narrow rule and keeps its size there.
std::optional<QSize> PickerSize(quint8 viewType, int screenWidth)
{
    struct Rule
    {
        bool wide;
        QList<int> views;
        QSize size;
    };
    static const QList<Rule> rules{
        {true, {5, 6, 16}, {900, 600}},
        {true, {8, 12, 17, 27, 30}, {800, 540}},
        {true, {7, 9, 10, 11, 14, 15, 18, 19}, {630, 420}},
        {false, {6, 16, 27}, {780, 560}},
        {false, {12, 17, 30}, {640, 440}},
        {false, {9, 10, 11, 14, 15, 18, 19}, {600, 400}},
    };
    const bool wide = screenWidth >= 1024;
    for (const Rule &rule : rules) {
        if (rule.wide == wide && rule.views.contains(viewType))
            return rule.size;
    }
    return std::nullopt;
}

bool ShowsTreePanel(quint8 viewType, bool isPicker)
{
    if (viewType == nvFinances)
        return !isPicker;
    return viewType <= 6 || viewType == 8 || viewType == 16 || (viewType >= 31 && viewType <= 35);
}

bool ShowsBottomFindPanel(quint8 viewType, bool isPicker)
{
    static const QSet<int> withoutPanel{7, 9, 11, 12, 14, 15, 17, 19, 30};
    if (isPicker && viewType == nvFinances)
        return false;
    return !withoutPanel.contains(viewType);
}

// A value outside the three criteria, such as a combo's -1, counts as a match from the beginning.
quint8 LocateTypeOfCriterion(int criterion)
{
    switch (criterion) {
    case fcWholeValue:
        return ltWholeValue;
    case fcSubstring:
        return ltContains;
    default:
        return ltBeginsWith;
    }
}

int CriterionOfLocateType(quint8 locateType)
{
    switch (locateType) {
    case ltWholeValue:
        return fcWholeValue;
    case ltContains:
        return fcSubstring;
    default:
        return fcFromBeginning;
    }
}

// Group type 4 has no topic of its own and gets the empty string, like unknown ones.
QString HelpTopicOfGType(int gtype)
{
    switch (gtype) {
    case 1:
        return QStringLiteral("Refs");
    case 2:
        return QStringLiteral("Documents");
    case 3:
        return QStringLiteral("Service");
    case 5:
        return QStringLiteral("Reports");
    default:
        return {};
    }
}
