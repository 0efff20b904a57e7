/*
 * Converts report templates between XML and the Template structures. readTemplate() runs
 * TemplateReader over the text, one method for each level from report to object, and then
 * TemplateChecker over the links between bands, using the line numbers the reader recorded.
 * TemplateWriter goes the other way and leaves out many attributes that equal their defaults; the
 * reader starts from the same defaults, so they come back unchanged. Problems in a template
 * surface as TemplateError with the file and a line.
 */
#include "platform/report/ReportError.h"
#include "platform/report/Template.h"

#include <QFile>
#include <QHash>
#include <QPageSize>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <map>
#include <optional>

namespace report {

namespace {

// Written to the root element and compared exactly on reading, so raising it makes read() reject
// files of the former version.
constexpr int FormatVersion = 1;

// Reader and writer share this table, so a name cannot differ between them. A new BandKind needs
// an entry here, or at() in writeBand() throws.
const std::map<BandKind, QString> &bandKindNames()
{
    static const std::map<BandKind, QString> names = {
        {BandKind::PageHeader, QStringLiteral("pageHeader")},
        {BandKind::PageFooter, QStringLiteral("pageFooter")},
        {BandKind::Title, QStringLiteral("title")},
        {BandKind::Summary, QStringLiteral("summary")},
        {BandKind::ColumnHeader, QStringLiteral("columnHeader")},
        {BandKind::ColumnFooter, QStringLiteral("columnFooter")},
        {BandKind::Header, QStringLiteral("header")},
        {BandKind::Data, QStringLiteral("data")},
        {BandKind::Footer, QStringLiteral("footer")},
        {BandKind::GroupHeader, QStringLiteral("groupHeader")},
        {BandKind::GroupFooter, QStringLiteral("groupFooter")},
        {BandKind::Child, QStringLiteral("child")},
        {BandKind::Cross, QStringLiteral("cross")},
    };
    return names;
}

// Here the kind is the element's own name, as in <text> or <chart>, not an attribute as it is for
// bands. A kind without an entry makes at() in writeObject() throw.
const std::map<ObjectKind, QString> &objectElementNames()
{
    static const std::map<ObjectKind, QString> names = {
        {ObjectKind::Text, QStringLiteral("text")},
        {ObjectKind::Picture, QStringLiteral("picture")},
        {ObjectKind::Barcode, QStringLiteral("barcode")},
        {ObjectKind::CheckBox, QStringLiteral("checkbox")},
        {ObjectKind::Line, QStringLiteral("line")},
        {ObjectKind::Rectangle, QStringLiteral("rectangle")},
        {ObjectKind::RoundRectangle, QStringLiteral("roundRectangle")},
        {ObjectKind::Subreport, QStringLiteral("subreport")},
        {ObjectKind::Chart, QStringLiteral("chart")},
    };
    return names;
}

// Finds the value for a name by a linear search, which is fine for tables this small. The match is
// case-sensitive: "Data" is not "data". The caller turns nullopt into an error that names the
// place.
template<typename Enum>
std::optional<Enum> enumNamed(const std::map<Enum, QString> &names, const QString &name)
{
    for (const auto &[value, text] : names)
        if (text == name)
            return value;
    return std::nullopt;
}

QString number(double value)
{
    return QString::number(value, 'g', 10);
}

// The counterpart of the parsing in readCommonAttributes(). Left and bottom give "left bottom"; no
// sides give an empty text, which optional() then leaves out.
QString frameText(const FrameSpec &frame)
{
    if (frame.left && frame.top && frame.right && frame.bottom)
        return QStringLiteral("all");
    QStringList sides;
    if (frame.left)
        sides << QStringLiteral("left");
    if (frame.top)
        sides << QStringLiteral("top");
    if (frame.right)
        sides << QStringLiteral("right");
    if (frame.bottom)
        sides << QStringLiteral("bottom");
    return sides.join(u' ');
}

// Whatever is neither right nor centred counts as left, the value the writer omits.
QString horizontalAlignmentText(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

QString verticalAlignmentText(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignBottom)
        return QStringLiteral("bottom");
    if (alignment & Qt::AlignVCenter)
        return QStringLiteral("center");
    return QStringLiteral("top");
}

// The attributes of one element, taken one by one; what is left over is an error.
class Attributes
{
public:
    Attributes(const QXmlStreamAttributes &attributes, QString element, QString file, qint64 line)
        : m_element(std::move(element)), m_file(std::move(file)), m_line(line)
    {
        // A sorted map, so with several unknown attributes finish() names the alphabetically
        // first.
        for (const QXmlStreamAttribute &attribute : attributes)
            m_values.insert(attribute.name().toString(), attribute.value().toString());
    }

    [[noreturn]] void fail(const QString &message) const { throw TemplateError(m_file, m_line, message); }

    // Removes the attribute as it returns it; that is how finish() knows what nobody asked for.
    std::optional<QString> take(const QString &name)
    {
        const auto found = m_values.find(name);
        if (found == m_values.end())
            return std::nullopt;
        // Copied before the erase, which ends the life of the stored value.
        QString value = found.value();
        m_values.erase(found);
        return value;
    }

    void text(const QString &name, QString &target)
    {
        if (const auto value = take(name))
            target = *value;
    }

    // The target may be overwritten before the check, but a bad value throws, so the half-read
    // template never reaches a caller.
    void number(const QString &name, double &target)
    {
        if (const auto value = take(name)) {
            bool ok = false;
            target = value->toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("Attribute '%1' of <%2> must be a number, not \"%3\"").arg(name, m_element, *value));
        }
    }

    // Accepts 1 and above: "0", "-2" and "2.5" all fail.
    void integer(const QString &name, int &target)
    {
        if (const auto value = take(name)) {
            bool ok = false;
            target = value->toInt(&ok);
            if (!ok || target < 1)
                fail(QStringLiteral("Attribute '%1' of <%2> must be a whole number above 0").arg(name, m_element));
        }
    }

    // Just the two exact words are taken, so "1" or "True" is an error rather than a silent false.
    void flag(const QString &name, bool &target)
    {
        if (const auto value = take(name)) {
            if (*value != u"true" && *value != u"false")
                fail(QStringLiteral("Attribute '%1' of <%2> must be true or false").arg(name, m_element));
            target = *value == u"true";
        }
    }

    void color(const QString &name, QColor &target)
    {
        if (const auto value = take(name)) {
            target = QColor::fromString(*value);
            if (!target.isValid())
                fail(QStringLiteral("Attribute '%1' of <%2> is no colour: \"%3\"").arg(name, m_element, *value));
        }
    }

    void expression(const QString &name, Expression &target)
    {
        if (const auto value = take(name))
            target = parsed(name, [&] { return Expression::parse(*value); });
    }

    void textTemplate(const QString &name, TextTemplate &target)
    {
        if (const auto value = take(name))
            target = parsed(name, [&] { return TextTemplate::parse(*value); });
    }

    // Runs a parser and turns its ExpressionError, which knows only a column, into a TemplateError
    // with element and line as well. A fault at column 5 of a text's visible attribute reads
    // "visible of <text>, column 5: ...". No return is needed after the catch because fail() does
    // not return.
    template<typename Parse>
    std::invoke_result_t<Parse> parsed(const QString &what, Parse parse) const
    {
        try {
            return parse();
        } catch (const ExpressionError &error) {
            fail(QStringLiteral("%1 of <%2>, column %3: %4").arg(what, m_element).arg(error.position()).arg(error.message()));
        }
    }

    // Catches misspelt attributes, and those of another kind of object, which would otherwise be
    // ignored without a word.
    void finish() const
    {
        if (!m_values.isEmpty())
            fail(QStringLiteral("Unknown attribute '%1' of <%2>").arg(m_values.firstKey(), m_element));
    }

private:
    QMap<QString, QString> m_values;
    QString m_element;
    QString m_file;
    qint64 m_line;
};

// Each read method is entered with the reader on its start tag and must leave it on the matching
// end tag. The loops depend on this: readNextStartElement() returns false at an end tag, so a
// method that stopped early would make its parent stop at the wrong one.
class TemplateReader
{
public:
    TemplateReader(const QByteArray &xml, QString file) : m_reader(xml), m_file(std::move(file)) {}

    Template read()
    {
        // This call is false for malformed or empty input too, so the parser's own message is
        // preferred when there is one.
        if (!m_reader.readNextStartElement() || m_reader.name() != u"report")
            failHere(m_reader.hasError() ? m_reader.errorString() : QStringLiteral("<report> expected"));
        Template result;
        Attributes attributes = attributesHere();
        QString version;
        attributes.text(QStringLiteral("version"), version);
        // A missing version leaves the text empty and is refused as well. The check comes before
        // the other attributes, so a file of another version is reported as that and not as having
        // unknown attributes.
        if (version != QString::number(FormatVersion))
            attributes.fail(QStringLiteral("Unknown template version \"%1\"").arg(version));
        attributes.text(QStringLiteral("title"), result.title);
        attributes.finish();
        while (m_reader.readNextStartElement()) {
            if (m_reader.name() == u"variable")
                result.variables.push_back(readVariable());
            else if (m_reader.name() == u"page")
                result.pages.push_back(readPage());
            else
                failHere(QStringLiteral("Unexpected <%1> in <report>").arg(m_reader.name()));
        }
        // The loop ends in the same way at </report> and at a syntax error; only this check tells
        // them apart. Without it a truncated file would yield a partial template.
        checkReaderError();
        return result;
    }

    // Reports the line the reader has reached, whereas Attributes::fail() reports the line noted
    // when the element was opened.
    [[noreturn]] void failHere(const QString &message) const
    {
        throw TemplateError(m_file, m_reader.lineNumber(), message);
    }

    // Line of each band by lower-case name, filled by readBand(); complete only after read() has
    // returned.
    const QHash<QString, qint64> &bandLines() const { return m_bandLines; }

private:
    // Must be called before the reader moves on, since it copies the name, attributes and line of
    // the current start tag.
    Attributes attributesHere() const
    {
        return Attributes(m_reader.attributes(), m_reader.name().toString(), m_file, m_reader.lineNumber());
    }

    void checkReaderError() const
    {
        if (m_reader.hasError())
            failHere(m_reader.errorString());
    }

    TemplateVariable readVariable()
    {
        TemplateVariable variable;
        Attributes attributes = attributesHere();
        attributes.text(QStringLiteral("name"), variable.name);
        attributes.expression(QStringLiteral("expression"), variable.expression);
        attributes.finish();
        if (variable.name.isEmpty())
            attributes.fail(QStringLiteral("A <variable> needs a name"));
        // Moves to the end tag, passing over any content. Left out, </variable> would end the loop
        // in read() and the rest of the report would be lost.
        m_reader.skipCurrentElement();
        return variable;
    }

    TemplatePage readPage()
    {
        TemplatePage page;
        Attributes attributes = attributesHere();
        attributes.text(QStringLiteral("name"), page.name);
        attributes.text(QStringLiteral("size"), page.sizeName);
        if (const auto orientation = attributes.take(QStringLiteral("orientation"))) {
            if (*orientation != u"portrait" && *orientation != u"landscape")
                attributes.fail(QStringLiteral("Orientation must be portrait or landscape"));
            page.landscape = *orientation == u"landscape";
        }
        if (const auto margins = attributes.take(QStringLiteral("margins"))) {
            // Split at spaces with empty parts dropped, so extra spaces do no harm. The order is
            // that of the QMarginsF constructor: "10 15 10 20" means 15 at the top and 20 at the
            // bottom.
            const QStringList parts = margins->split(u' ', Qt::SkipEmptyParts);
            if (parts.size() != 4)
                attributes.fail(QStringLiteral("Margins are four numbers: left top right bottom"));
            page.margins = QMarginsF(parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble());
        }
        attributes.finish();
        // paperSize() returns an invalid size for a name it cannot read, and needs the size
        // attribute to have been taken already.
        if (!page.paperSize().isValid())
            attributes.fail(QStringLiteral("Unknown page size \"%1\"").arg(page.sizeName));
        while (m_reader.readNextStartElement()) {
            if (m_reader.name() != u"band")
                failHere(QStringLiteral("Unexpected <%1> in <page>").arg(m_reader.name()));
            page.bands.push_back(readBand());
        }
        checkReaderError();
        return page;
    }

    Band readBand()
    {
        Band band;
        // Noted before the children are read, because the reader's line moves on with them.
        const qint64 line = m_reader.lineNumber();
        Attributes attributes = attributesHere();
        const auto kind = attributes.take(QStringLiteral("kind"));
        // A missing kind and an unknown one both end as nullopt, and so in the same error.
        const auto bandKind = kind ? enumNamed(bandKindNames(), *kind) : std::nullopt;
        if (!bandKind)
            attributes.fail(QStringLiteral("Unknown band kind \"%1\"").arg(kind.value_or(QString())));
        band.kind = *bandKind;
        attributes.text(QStringLiteral("name"), band.name);
        attributes.number(QStringLiteral("height"), band.height);
        attributes.text(QStringLiteral("dataset"), band.dataset);
        attributes.text(QStringLiteral("master"), band.master);
        attributes.text(QStringLiteral("data"), band.data);
        attributes.text(QStringLiteral("group"), band.group);
        attributes.text(QStringLiteral("parent"), band.parent);
        attributes.expression(QStringLiteral("condition"), band.condition);
        attributes.expression(QStringLiteral("visible"), band.visible);
        attributes.flag(QStringLiteral("keepTogether"), band.keepTogether);
        attributes.flag(QStringLiteral("startNewPage"), band.startNewPage);
        attributes.flag(QStringLiteral("repeat"), band.repeatOnEveryPage);
        attributes.flag(QStringLiteral("printOnFirstPage"), band.printOnFirstPage);
        attributes.flag(QStringLiteral("printOnLastPage"), band.printOnLastPage);
        attributes.integer(QStringLiteral("columns"), band.columns);
        attributes.number(QStringLiteral("columnGap"), band.columnGap);
        attributes.number(QStringLiteral("left"), band.left);
        attributes.number(QStringLiteral("width"), band.width);
        // The names are separated by spaces, as writeBand() joins them.
        if (const auto crosses = attributes.take(QStringLiteral("crosses")))
            band.crosses = crosses->split(u' ', Qt::SkipEmptyParts);
        attributes.finish();
        if (band.name.isEmpty())
            attributes.fail(QStringLiteral("A <band> needs a name"));
        // Keyed in lower case because band names are compared without regard to case. Of two bands
        // with the same name the later line wins, so the checker's message points to the repeated
        // one.
        m_bandLines.insert(band.name.toLower(), line);
        while (m_reader.readNextStartElement())
            band.objects.push_back(readObject());
        checkReaderError();
        return band;
    }

    // The element name selects the kind, then come the shared attributes, those of the kind and
    // finish(). An attribute of another kind, such as code on a <text>, is therefore still left
    // over and refused.
    ReportObject readObject()
    {
        ReportObject object;
        const auto kind = enumNamed(objectElementNames(), m_reader.name().toString());
        if (!kind)
            failHere(QStringLiteral("Unknown object <%1>").arg(m_reader.name()));
        object.kind = *kind;
        Attributes attributes = attributesHere();
        readCommonAttributes(attributes, object);
        switch (object.kind) {
        case ObjectKind::Text:
            readTextAttributes(attributes, object);
            break;
        case ObjectKind::Picture:
            attributes.expression(QStringLiteral("source"), object.source);
            attributes.flag(QStringLiteral("keepAspect"), object.keepAspect);
            break;
        case ObjectKind::Barcode:
            attributes.expression(QStringLiteral("code"), object.code);
            attributes.flag(QStringLiteral("showText"), object.showText);
            break;
        case ObjectKind::CheckBox:
            attributes.expression(QStringLiteral("checked"), object.checked);
            break;
        case ObjectKind::Line:
        case ObjectKind::Rectangle:
        case ObjectKind::RoundRectangle:
            attributes.number(QStringLiteral("lineWidth"), object.lineWidth);
            attributes.number(QStringLiteral("radius"), object.radius);
            break;
        case ObjectKind::Subreport:
            attributes.text(QStringLiteral("page"), object.page);
            break;
        case ObjectKind::Chart:
            readChartAttributes(attributes, object);
            break;
        }
        attributes.finish();
        if (object.kind == ObjectKind::Text) {
            // A text object holds its template as element content, so a child element inside it is
            // an error. The call also moves the reader to the end tag.
            const QString content = m_reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            checkReaderError();
            // The attributes object is used again for its element name and start line, so a bad
            // expression on a later line of the text is reported at the line of the tag.
            object.text = attributes.parsed(QStringLiteral("Text"), [&] { return TextTemplate::parse(content); });
        } else {
            readObjectChildren(object);
        }
        return object;
    }

    // Takes what all kinds share. Missing coordinates count as 0, so an object without any gets an
    // empty rectangle at the band's corner.
    void readCommonAttributes(Attributes &attributes, ReportObject &object)
    {
        double left = 0, top = 0, width = 0, height = 0;
        attributes.text(QStringLiteral("name"), object.name);
        attributes.number(QStringLiteral("left"), left);
        attributes.number(QStringLiteral("top"), top);
        attributes.number(QStringLiteral("width"), width);
        attributes.number(QStringLiteral("height"), height);
        object.rect = QRectF(left, top, width, height);
        attributes.expression(QStringLiteral("visible"), object.visible);
        attributes.textTemplate(QStringLiteral("tag"), object.tag);
        attributes.color(QStringLiteral("fill"), object.fill);
        attributes.color(QStringLiteral("color"), object.color);
        if (const auto frame = attributes.take(QStringLiteral("frame"))) {
            for (const QString &side : frame->split(u' ', Qt::SkipEmptyParts)) {
                const bool all = side == u"all";
                if (!all && side != u"left" && side != u"top" && side != u"right" && side != u"bottom")
                    attributes.fail(QStringLiteral("Unknown frame side \"%1\"").arg(side));
                // The sides add up over the loop: "left bottom" sets two, and "all" sets the four
                // at once.
                object.frame.left |= all || side == u"left";
                object.frame.top |= all || side == u"top";
                object.frame.right |= all || side == u"right";
                object.frame.bottom |= all || side == u"bottom";
            }
        }
        attributes.number(QStringLiteral("frameWidth"), object.frame.width);
        attributes.color(QStringLiteral("frameColor"), object.frame.color);
    }

    void readTextAttributes(Attributes &attributes, ReportObject &object)
    {
        attributes.text(QStringLiteral("font"), object.font.family);
        attributes.number(QStringLiteral("size"), object.font.size);
        attributes.flag(QStringLiteral("bold"), object.font.bold);
        attributes.flag(QStringLiteral("italic"), object.font.italic);
        attributes.flag(QStringLiteral("underline"), object.font.underline);
        // Both directions start from the defaults, so giving only align="right" still yields a top
        // alignment.
        Qt::Alignment horizontal = Qt::AlignLeft;
        Qt::Alignment vertical = Qt::AlignTop;
        if (const auto align = attributes.take(QStringLiteral("align"))) {
            if (*align == u"right")
                horizontal = Qt::AlignRight;
            else if (*align == u"center")
                horizontal = Qt::AlignHCenter;
            else if (*align != u"left")
                attributes.fail(QStringLiteral("align must be left, center or right"));
        }
        if (const auto valign = attributes.take(QStringLiteral("valign"))) {
            if (*valign == u"bottom")
                vertical = Qt::AlignBottom;
            else if (*valign == u"center")
                vertical = Qt::AlignVCenter;
            else if (*valign != u"top")
                attributes.fail(QStringLiteral("valign must be top, center or bottom"));
        }
        object.alignment = horizontal | vertical;
        attributes.flag(QStringLiteral("wrap"), object.wordWrap);
        attributes.flag(QStringLiteral("stretch"), object.stretch);
        attributes.textTemplate(QStringLiteral("format"), object.format);
    }

    // The kind here is that of the chart, not of the object; without it the chart stays a pie.
    void readChartAttributes(Attributes &attributes, ReportObject &object)
    {
        if (const auto kind = attributes.take(QStringLiteral("kind"))) {
            if (*kind != u"pie" && *kind != u"line")
                attributes.fail(QStringLiteral("A chart is a pie or a line chart"));
            object.chartKind = *kind == u"pie" ? ChartKind::Pie : ChartKind::Line;
        }
        attributes.text(QStringLiteral("dataset"), object.dataset);
        attributes.expression(QStringLiteral("label"), object.label);
        attributes.expression(QStringLiteral("value"), object.value);
        attributes.expression(QStringLiteral("date"), object.date);
        attributes.expression(QStringLiteral("series"), object.series);
        attributes.flag(QStringLiteral("legend"), object.legend);
        attributes.text(QStringLiteral("dateFormat"), object.dateFormat);
    }

    // Called for every kind except text, even those that allow no children, because it also brings
    // the reader to the end tag. Only a picture may have a child, and only <data>.
    void readObjectChildren(ReportObject &object)
    {
        while (m_reader.readNextStartElement()) {
            if (object.kind != ObjectKind::Picture || m_reader.name() != u"data")
                failHere(QStringLiteral("Unexpected <%1> in an object").arg(m_reader.name()));
            const QString base64 = m_reader.readElementText();
            const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1());
            if (!decoded)
                failHere(QStringLiteral("The picture's <data> is not base64"));
            // If <data> occurs more than once, the last one stands.
            object.embedded = *decoded;
        }
        checkReaderError();
    }

    QXmlStreamReader m_reader;
    QString m_file;
    QHash<QString, qint64> m_bandLines;
};

// Compares values with a default-built structure of Template.h and omits the equal ones. Changing
// a default there therefore changes the meaning of files already written without that attribute.
// Attributes must be written before an element's text or children, which fixes the order in the
// methods below.
class TemplateWriter
{
public:
    explicit TemplateWriter(QByteArray *output) : m_writer(output) { m_writer.setAutoFormatting(true); }

    void write(const Template &report)
    {
        m_writer.writeStartDocument();
        m_writer.writeStartElement(QStringLiteral("report"));
        m_writer.writeAttribute(QStringLiteral("version"), QString::number(FormatVersion));
        optional(QStringLiteral("title"), report.title);
        for (const TemplateVariable &variable : report.variables) {
            // An empty element needs no end call, and the two attributes that follow still go to
            // it.
            m_writer.writeEmptyElement(QStringLiteral("variable"));
            m_writer.writeAttribute(QStringLiteral("name"), variable.name);
            m_writer.writeAttribute(QStringLiteral("expression"), variable.expression.text());
        }
        for (const TemplatePage &page : report.pages)
            writePage(page);
        m_writer.writeEndElement();
        m_writer.writeEndDocument();
    }

private:
    // Null and empty strings compare equal, so an unset text is left out. Where the default is not
    // empty, an empty value is written: a cleared dateFormat appears as dateFormat="" and does not
    // come back as "dd.MM.yy".
    void optional(const QString &name, const QString &value, const QString &defaultValue = QString())
    {
        if (value != defaultValue)
            m_writer.writeAttribute(name, value);
    }

    void optionalNumber(const QString &name, double value, double defaultValue)
    {
        if (value != defaultValue)
            m_writer.writeAttribute(name, number(value));
    }

    void optionalFlag(const QString &name, bool value, bool defaultValue)
    {
        if (value != defaultValue)
            m_writer.writeAttribute(name, value ? QStringLiteral("true") : QStringLiteral("false"));
    }

    // An invalid colour stands for none and is left out, which the reader turns back into no fill.
    // Others are written as six hex digits, such as #FF8000.
    void optionalColor(const QString &name, const QColor &value, const QColor &defaultValue)
    {
        if (value != defaultValue && value.isValid())
            m_writer.writeAttribute(name, value.name(QColor::HexRgb).toUpper());
    }

    void writePage(const TemplatePage &page)
    {
        // The fresh page supplies the defaults, so the values are not repeated here.
        const TemplatePage defaults;
        m_writer.writeStartElement(QStringLiteral("page"));
        optional(QStringLiteral("name"), page.name);
        optional(QStringLiteral("size"), page.sizeName, defaults.sizeName);
        // Portrait is what the reader assumes, so only landscape is mentioned.
        if (page.landscape)
            m_writer.writeAttribute(QStringLiteral("orientation"), QStringLiteral("landscape"));
        if (page.margins != defaults.margins)
            m_writer.writeAttribute(QStringLiteral("margins"), QStringLiteral("%1 %2 %3 %4")
                                                                   .arg(number(page.margins.left()), number(page.margins.top()),
                                                                        number(page.margins.right()),
                                                                        number(page.margins.bottom())));
        for (const Band &band : page.bands)
            writeBand(band);
        m_writer.writeEndElement();
    }

    void writeBand(const Band &band)
    {
        const Band defaults;
        m_writer.writeStartElement(QStringLiteral("band"));
        // Kind and name are written without a comparison because readBand() refuses a band that
        // lacks either.
        m_writer.writeAttribute(QStringLiteral("kind"), bandKindNames().at(band.kind));
        m_writer.writeAttribute(QStringLiteral("name"), band.name);
        optionalNumber(QStringLiteral("height"), band.height, defaults.height);
        optional(QStringLiteral("dataset"), band.dataset);
        optional(QStringLiteral("master"), band.master);
        optional(QStringLiteral("data"), band.data);
        optional(QStringLiteral("group"), band.group);
        optional(QStringLiteral("parent"), band.parent);
        // Expressions are stored as their source text; an empty one is left out and stays empty on
        // reading.
        optional(QStringLiteral("condition"), band.condition.text());
        optional(QStringLiteral("visible"), band.visible.text());
        optionalFlag(QStringLiteral("keepTogether"), band.keepTogether, false);
        optionalFlag(QStringLiteral("startNewPage"), band.startNewPage, false);
        optionalFlag(QStringLiteral("repeat"), band.repeatOnEveryPage, false);
        optionalFlag(QStringLiteral("printOnFirstPage"), band.printOnFirstPage, true);
        optionalFlag(QStringLiteral("printOnLastPage"), band.printOnLastPage, true);
        optionalNumber(QStringLiteral("columns"), band.columns, defaults.columns);
        optionalNumber(QStringLiteral("columnGap"), band.columnGap, defaults.columnGap);
        optionalNumber(QStringLiteral("left"), band.left, defaults.left);
        optionalNumber(QStringLiteral("width"), band.width, defaults.width);
        optional(QStringLiteral("crosses"), band.crosses.join(u' '));
        for (const ReportObject &object : band.objects)
            writeObject(object);
        m_writer.writeEndElement();
    }

    // Writes the shared attributes first and then those of the object's kind, matching
    // readObject(). Each kind must write only names that its case in the reader takes, or the
    // saved file could not be read again.
    void writeObject(const ReportObject &object)
    {
        const ReportObject defaults;
        m_writer.writeStartElement(objectElementNames().at(object.kind));
        optional(QStringLiteral("name"), object.name);
        m_writer.writeAttribute(QStringLiteral("left"), number(object.rect.left()));
        m_writer.writeAttribute(QStringLiteral("top"), number(object.rect.top()));
        m_writer.writeAttribute(QStringLiteral("width"), number(object.rect.width()));
        m_writer.writeAttribute(QStringLiteral("height"), number(object.rect.height()));
        optional(QStringLiteral("visible"), object.visible.text());
        optional(QStringLiteral("tag"), object.tag.text());
        optionalColor(QStringLiteral("fill"), object.fill, defaults.fill);
        optionalColor(QStringLiteral("color"), object.color, defaults.color);
        optional(QStringLiteral("frame"), frameText(object.frame));
        optionalNumber(QStringLiteral("frameWidth"), object.frame.width, defaults.frame.width);
        optionalColor(QStringLiteral("frameColor"), object.frame.color, defaults.frame.color);
        switch (object.kind) {
        case ObjectKind::Text:
            writeTextAttributes(object, defaults);
            // Comes after the attributes, because an element takes no more of them once its
            // content has begun.
            m_writer.writeCharacters(object.text.text());
            break;
        case ObjectKind::Picture:
            optional(QStringLiteral("source"), object.source.text());
            optionalFlag(QStringLiteral("keepAspect"), object.keepAspect, defaults.keepAspect);
            // The image goes in as base64 text in a child element, the one child
            // readObjectChildren() accepts.
            if (!object.embedded.isEmpty())
                m_writer.writeTextElement(QStringLiteral("data"), QString::fromLatin1(object.embedded.toBase64()));
            break;
        case ObjectKind::Barcode:
            optional(QStringLiteral("code"), object.code.text());
            optionalFlag(QStringLiteral("showText"), object.showText, defaults.showText);
            break;
        case ObjectKind::CheckBox:
            optional(QStringLiteral("checked"), object.checked.text());
            break;
        case ObjectKind::Line:
        case ObjectKind::Rectangle:
        case ObjectKind::RoundRectangle:
            optionalNumber(QStringLiteral("lineWidth"), object.lineWidth, defaults.lineWidth);
            optionalNumber(QStringLiteral("radius"), object.radius, defaults.radius);
            break;
        case ObjectKind::Subreport:
            optional(QStringLiteral("page"), object.page);
            break;
        case ObjectKind::Chart:
            writeChartAttributes(object, defaults);
            break;
        }
        m_writer.writeEndElement();
    }

    void writeTextAttributes(const ReportObject &object, const ReportObject &defaults)
    {
        optional(QStringLiteral("font"), object.font.family, defaults.font.family);
        optionalNumber(QStringLiteral("size"), object.font.size, defaults.font.size);
        optionalFlag(QStringLiteral("bold"), object.font.bold, false);
        optionalFlag(QStringLiteral("italic"), object.font.italic, false);
        optionalFlag(QStringLiteral("underline"), object.font.underline, false);
        // The literal defaults must agree with the alignment that readTextAttributes() starts
        // from.
        optional(QStringLiteral("align"), horizontalAlignmentText(object.alignment), QStringLiteral("left"));
        optional(QStringLiteral("valign"), verticalAlignmentText(object.alignment), QStringLiteral("top"));
        optionalFlag(QStringLiteral("wrap"), object.wordWrap, defaults.wordWrap);
        optionalFlag(QStringLiteral("stretch"), object.stretch, defaults.stretch);
        optional(QStringLiteral("format"), object.format.text());
    }

    void writeChartAttributes(const ReportObject &object, const ReportObject &defaults)
    {
        // Written for pies as well, though the reader would assume one.
        m_writer.writeAttribute(QStringLiteral("kind"),
                                object.chartKind == ChartKind::Pie ? QStringLiteral("pie") : QStringLiteral("line"));
        optional(QStringLiteral("dataset"), object.dataset);
        optional(QStringLiteral("label"), object.label.text());
        optional(QStringLiteral("value"), object.value.text());
        optional(QStringLiteral("date"), object.date.text());
        optional(QStringLiteral("series"), object.series.text());
        optionalFlag(QStringLiteral("legend"), object.legend, defaults.legend);
        optional(QStringLiteral("dateFormat"), object.dateFormat, defaults.dateFormat);
    }

    QXmlStreamWriter m_writer;
};

// The links between bands and the names in expressions, checked once after reading.
class TemplateChecker
{
public:
    TemplateChecker(const Template &report, const QString &file, const QHash<QString, qint64> &bandLines)
        : m_report(report), m_file(file), m_bandLines(bandLines)
    {
    }

    // Duplicates are ruled out across all pages first, since findBand() returns the first match
    // and a link to a repeated name would be ambiguous. The links are checked in a second pass
    // because a band may name one that comes later.
    void check() const
    {
        QStringList names;
        for (const TemplatePage &page : m_report.pages) {
            for (const Band &band : page.bands) {
                if (names.contains(band.name, Qt::CaseInsensitive))
                    fail(band, QStringLiteral("Two bands are named \"%1\"").arg(band.name));
                names << band.name;
            }
        }
        for (const TemplatePage &page : m_report.pages)
            for (const Band &band : page.bands)
                checkBand(band);
    }

private:
    [[noreturn]] void fail(const Band &band, const QString &message) const
    {
        throw TemplateError(m_file, m_bandLines.value(band.name.toLower()), message);
    }

    // The name must lead to a band of the given kind, so a footer whose data attribute names a
    // title band fails just like one that names nothing. Bands always have names after reading, so
    // an empty link finds none and makes the attribute compulsory.
    void expectBand(const Band &band, const QString &name, BandKind kind, const QString &role) const
    {
        const Band *target = m_report.findBand(name);
        if (!target || target->kind != kind)
            fail(band, QStringLiteral("Band \"%1\" names \"%2\" as its %3, which is no such band").arg(band.name, name, role));
    }

    void checkBand(const Band &band) const
    {
        switch (band.kind) {
        case BandKind::Header:
        case BandKind::Footer:
        case BandKind::GroupHeader:
            expectBand(band, band.data, BandKind::Data, QStringLiteral("data band"));
            break;
        case BandKind::GroupFooter:
            expectBand(band, band.group, BandKind::GroupHeader, QStringLiteral("group header"));
            break;
        case BandKind::Child:
            // A child may follow a band of any kind, so only its existence is checked.
            if (!m_report.findBand(band.parent))
                fail(band, QStringLiteral("Child band \"%1\" has no parent band \"%2\"").arg(band.name, band.parent));
            break;
        case BandKind::Data:
            // A master is optional: without one, the data band is not a detail of another.
            if (!band.master.isEmpty())
                expectBand(band, band.master, BandKind::Data, QStringLiteral("master"));
            break;
        default:
            break;
        }
        // Applies to bands of every kind, since any of them may hold a subreport. The error
        // carries the band's line, as objects have no line of their own.
        for (const ReportObject &object : band.objects) {
            if (object.kind == ObjectKind::Subreport && !m_report.findPage(object.page))
                fail(band, QStringLiteral("Subreport \"%1\" prints page \"%2\", which the template lacks").arg(object.name, object.page));
        }
    }

    const Template &m_report;
    const QString &m_file;
    const QHash<QString, qint64> &m_bandLines;
};

} // namespace

// Known names are looked up with exact case; anything else must be width and height in millimetres
// around an x. "100x50" gives 100 by 50, and landscape swaps the sides to 50 by 100. Text that is
// no number, a zero or a negative side gives an invalid size, which readPage() reports.
QSizeF TemplatePage::paperSize() const
{
    QSizeF size;
    static const std::map<QString, QPageSize::PageSizeId> named = {
        {QStringLiteral("A3"), QPageSize::A3}, {QStringLiteral("A4"), QPageSize::A4},
        {QStringLiteral("A5"), QPageSize::A5}, {QStringLiteral("A6"), QPageSize::A6},
        {QStringLiteral("Letter"), QPageSize::Letter}, {QStringLiteral("Legal"), QPageSize::Legal},
    };
    if (const auto found = named.find(sizeName); found != named.end()) {
        size = QPageSize::size(found->second, QPageSize::Millimeter);
    } else {
        const QStringList parts = sizeName.split(u'x');
        bool widthOk = false, heightOk = false;
        // With other than two parts both flags stay false, so the next check refuses the name.
        if (parts.size() == 2)
            size = QSizeF(parts[0].toDouble(&widthOk), parts[1].toDouble(&heightOk));
        if (!widthOk || !heightOk || size.width() <= 0 || size.height() <= 0)
            return QSizeF();
    }
    return landscape ? size.transposed() : size;
}

Band *Template::findBand(const QString &name)
{
    // Reuses the const search. Casting the const away is allowed because this overload runs only
    // on a template that is not const.
    return const_cast<Band *>(std::as_const(*this).findBand(name));
}

// Searches the pages in order, ignoring case. The pointer leads into the band vectors, so adding
// or removing bands or pages can make it dangle.
const Band *Template::findBand(const QString &name) const
{
    for (const TemplatePage &page : pages)
        for (const Band &band : page.bands)
            if (band.name.compare(name, Qt::CaseInsensitive) == 0)
                return &band;
    return nullptr;
}

// Ignores case and returns the first match, or null. The pointer is good only until the pages
// vector changes.
const TemplatePage *Template::findPage(const QString &name) const
{
    for (const TemplatePage &page : pages)
        if (page.name.compare(name, Qt::CaseInsensitive) == 0)
            return &page;
    return nullptr;
}

// Searches each object on every page, so the cost grows with the whole template.
bool Template::isSubreportPage(const QString &name) const
{
    for (const TemplatePage &page : pages)
        for (const Band &band : page.bands)
            for (const ReportObject &object : band.objects)
                if (object.kind == ObjectKind::Subreport && object.page.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
    return false;
}

Template readTemplate(const QByteArray &xml, const QString &fileName)
{
    TemplateReader reader(xml, fileName);
    Template result = reader.read();
    // The line table is complete only after read(), so the check has to follow it. An error here
    // leaves by exception, and the caller never gets a template with broken links.
    TemplateChecker(result, fileName, reader.bandLines()).check();
    return result;
}

Template loadTemplate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError(path, 0, file.errorString());
    return readTemplate(file.readAll(), path);
}

QByteArray writeTemplate(const Template &report)
{
    QByteArray xml;
    TemplateWriter(&xml).write(report);
    return xml;
}

void saveTemplate(const Template &report, const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If opening,
    // writing or committing fails, the later steps are skipped and the existing template stays as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeTemplate(report)) < 0 || !file.commit())
        throw TemplateError(path, 0, file.errorString());
}

} // namespace report
