/*
 * Prepares one SQL statement and runs it as often as the caller likes. The constructor replaces
 * named parameters, has the engine prepare the text and derives parameters, result fields and two
 * message buffers from its metadata. Each execution checks the transaction, binds the values into
 * the input message and then either reads a cursor or executes once; rows pass through the output
 * message into a RowSink. Buffers and status are shared by these steps, so executions of one
 * statement must not overlap.
 */
#include "platform/fb/FbStatement.h"

#include "platform/data/DataPacketBuilder.h"
#include "platform/data/Decimal.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbBlob.h"
#include "platform/fb/FbInterfacePtr.h"
#include "platform/fb/FbMessageColumn.h"
#include "platform/fb/FbStatus.h"
#include "platform/fb/FbTransaction.h"
#include "platform/fb/FbValueCodec.h"
#include "platform/fb/SqlLexer.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <vector>

namespace fb {

namespace {

// Names are compared without regard to case, so :Id and :ID are one parameter.
qsizetype indexOfParam(const TParams &params, QStringView name)
{
    for (qsizetype i = 0; i < params.count(); ++i) {
        if (name.compare(params[i].name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void typeParam(TParam &param, const MessageColumn &column)
{
    param.dataType = column.type;
    param.size = column.characters;
    param.precision = column.precision;
    param.scale = column.scale;
}

// An integer, a text of digits, or a number that is whole as it stands: never
// a fraction the database would round, nor a boolean it would take for 0 or 1.
bool isWholeNumber(const QVariant &value)
{
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    case QMetaType::QString:
        return digits.match(value.toString()).hasMatch();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Infinity equals its own truncation, hence the separate test. 3.0 passes, while 3.5 is
        // cut to 3 and fails.
        return std::isfinite(number) && std::trunc(number) == number;
    }
    default:
        // A decimal is whole if taking its fraction digits away leaves the value unchanged, as
        // with 2.00 but not 2.50.
        return isDecimalValue(value) && value.value<Decimal>().rescaled(0) == value.value<Decimal>();
    }
}

QVariant coercedTo(const MessageColumn &column, const QVariant &value)
{
    const bool isInteger = column.type == TFieldType::Integer || column.type == TFieldType::LargeInt;
    // Tested before the conversion, which gets no chance to round. Columns with a scale have the
    // type Decimal and are not held to this.
    if (isInteger && !value.isNull() && !isWholeNumber(value))
        throw Error(QStringLiteral("Parameter '%1' takes an integer, not \"%2\"")
                        .arg(column.name, value.toString().left(64)));
    try {
        return coerceValue(value, column.type, column.scale);
    } catch (const std::exception &e) {
        // Conversion errors are rethrown as Error with the parameter's name, which the converter
        // does not know.
        throw Error(QStringLiteral("Parameter '%1': %2").arg(column.name, QString::fromUtf8(e.what())));
    }
}

// A message buffer is never empty, so that its address can always be passed.
std::vector<unsigned char> messageBuffer(Firebird::IMessageMetadata *metadata, Status &status)
{
    return std::vector<unsigned char>(std::max(metadata->getMessageLength(&status), 1u));
}

} // namespace

struct Statement::Impl
{
    Impl(Transaction &transaction, const QString &sql);
    ~Impl();

    Firebird::ITransaction *activeTransaction() const;
    void describeParams(const QStringList &positions);
    void bind(const TParams &values, Firebird::ITransaction *transaction);
    void bindBlob(const MessageColumn &column, const QVariant &value, Firebird::ITransaction *transaction);
    void fetch(Firebird::ITransaction *transaction, int maxRows, RowSink &sink);
    void executeOnce(Firebird::ITransaction *transaction, RowSink &sink);
    void sendRow(Firebird::ITransaction *transaction, RowSink &sink);
    void sendBlob(const MessageColumn &column, Firebird::ITransaction *transaction, RowSink &sink);

    // Not owned. Each execution asks it for its state, so the Transaction must still exist at the
    // same address then.
    Transaction *boundTransaction;
    Firebird::IAttachment *attachment;
    Status status;
    InterfacePtr<Firebird::IStatement> statement;
    InterfacePtr<Firebird::IMessageMetadata> inputMetadata;
    InterfacePtr<Firebird::IMessageMetadata> outputMetadata;
    QList<MessageColumn> inputColumns;   // named after their parameters
    QList<MessageColumn> outputColumns;
    QList<qsizetype> paramOfInput;       // index in `params` of each input column
    // Both buffers are laid out by the metadata above and are reused by each execution.
    std::vector<unsigned char> inputMessage;
    std::vector<unsigned char> outputMessage;
    TParams params;
    FieldDefs fields;
    bool hasCursor = false;
    qint64 affectedRows = 0;
};

Statement::Impl::Impl(Transaction &transaction, const QString &sql)
    : boundTransaction(&transaction)
    , attachment(transaction.attachment().raw())
{
    // Fails before anything is prepared. If a later step of this constructor throws, ~Impl does
    // not run and the members alone clean up.
    Firebird::ITransaction *const preparingTransaction = activeTransaction();
    checkStatementBounds(sql);
    const NamedSql named = parseNamedParameters(sql);
    const QByteArray text = named.sql.toUtf8();
    statement = InterfacePtr(attachment->prepare(&status, preparingTransaction, text.size(), text.constData(),
                                                 SQL_DIALECT_V6, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    hasCursor = statement->getFlags(&status) & Firebird::IStatement::FLAG_HAS_CURSOR;
    inputMetadata = InterfacePtr(statement->getInputMetadata(&status));
    outputMetadata = InterfacePtr(statement->getOutputMetadata(&status));
    inputColumns = messageColumns(inputMetadata.get(), status);
    outputColumns = messageColumns(outputMetadata.get(), status);
    // A plain "?" yields an input column but no name: "a = ? and b = :b" has two columns and one
    // name. The equal counts also let describeParams index the columns by position.
    if (inputColumns.size() != named.positions.size())
        throw Error(QStringLiteral("Parameters must be named (\":name\"), not \"?\": %1").arg(sql));
    describeParams(named.positions);
    for (const MessageColumn &column : std::as_const(outputColumns))
        fields.append(fieldDefOf(column));
    inputMessage = messageBuffer(inputMetadata.get(), status);
    outputMessage = messageBuffer(outputMetadata.get(), status);
}

Statement::Impl::~Impl()
{
    try {
        statement->free(&status);
        // A successful free has already given up the reference; releasing it again would be one
        // release too many.
        statement.forgetReleased();
    } catch (...) {
        // Freeing fails once the attachment is gone; the member still releases its reference.
    }
}

// Asked anew for each execution, because the transaction may have ended since the statement was
// prepared.
Firebird::ITransaction *Statement::Impl::activeTransaction() const
{
    if (!boundTransaction->isActive() || !boundTransaction->attachment().isOpen())
        throw Error(QStringLiteral("The statement's transaction is not active"));
    return boundTransaction->raw();
}

// A name used in several places takes its type from the first place that has one:
// in "(:p is null or x = :p)" only the second says what :p is.
void Statement::Impl::describeParams(const QStringList &positions)
{
    for (qsizetype i = 0; i < positions.size(); ++i) {
        MessageColumn &column = inputColumns[i];
        // Replaces the alias from the metadata, so that errors in binding can name the parameter.
        column.name = positions[i];
        qsizetype index = indexOfParam(params, column.name);
        if (index < 0) {
            params.add(TParam(column.name));
            index = params.count() - 1;
        }
        if (params[index].dataType == TFieldType::Unknown)
            typeParam(params[index], column);
        // Two uses of :p give two input columns but one parameter, so the list becomes 0, 0. Each
        // column keeps its own type, and the value is converted for each place separately.
        paramOfInput.append(index);
    }
}

void Statement::Impl::bind(const TParams &values, Firebird::ITransaction *transaction)
{
    unsigned char *message = inputMessage.data();
    for (qsizetype i = 0; i < inputColumns.size(); ++i) {
        const MessageColumn &column = inputColumns[i];
        // Values made from params() stand in its order: found without a search.
        const qsizetype at = paramOfInput[i];
        const QString &name = params[at].name;
        // The position only counts if the name there agrees; otherwise the value is looked up by
        // name. A parameter that was not given is bound as null.
        const TParam *given = at < values.count() && values[at].name == name ? &values[at] : values.findParam(name);
        const QVariant value = given ? coercedTo(column, given->value()) : QVariant();
        // Written for each column, null or not, since the buffer still holds the flags of the
        // previous execution.
        setNullIn(column, message, !value.isValid());
        if (!value.isValid())
            continue;
        // A blob's content does not fit into the message, which takes only its id.
        if (column.kind == ValueKind::Blob)
            bindBlob(column, value, transaction);
        else
            writeValue(column, value, message);
    }
}

void Statement::Impl::bindBlob(const MessageColumn &column, const QVariant &value,
                               Firebird::ITransaction *transaction)
{
    // Text goes to the database as UTF-8, other content byte for byte. The blob is created in the
    // transaction that executes the statement, before the message is sent.
    const QByteArray data = column.type == TFieldType::Memo ? value.toString().toUtf8() : value.toByteArray();
    writeBlobId(column, writeBlob(attachment, transaction, data, status), inputMessage.data());
}

// A negative maxRows means no limit; 0 reads no row but still gives the sink its fields and its
// end.
void Statement::Impl::fetch(Firebird::ITransaction *transaction, int maxRows, RowSink &sink)
{
    InterfacePtr<Firebird::IResultSet> cursor(statement->openCursor(
        &status, transaction, inputMetadata.get(), inputMessage.data(), outputMetadata.get(), 0));
    sink.begin(fields);
    qsizetype rowCount = 0;
    // Limit and sink are tested before fetching, so no row is read from the cursor and then thrown
    // away.
    while ((maxRows < 0 || rowCount < maxRows) && !sink.isFull()
           && cursor->fetchNext(&status, outputMessage.data()) == Firebird::IStatus::RESULT_OK) {
        sendRow(transaction, sink);
        ++rowCount;
    }
    cursor->close(&status);
    // As with freeing the statement, a successful close has released the cursor. If an error skips
    // this, the pointer's destructor does it.
    cursor.forgetReleased();
    sink.end(rowCount);
}

// For statements without a cursor, which give at most one row, such as the outputs of a procedure
// call. maxRows plays no part here.
void Statement::Impl::executeOnce(Firebird::ITransaction *transaction, RowSink &sink)
{
    const bool hasOutputs = !outputColumns.isEmpty();
    // Without output columns the engine gets null for metadata and buffer alike.
    statement->execute(&status, transaction, inputMetadata.get(), inputMessage.data(),
                       hasOutputs ? outputMetadata.get() : nullptr, hasOutputs ? outputMessage.data() : nullptr);
    sink.begin(fields);
    if (hasOutputs)
        sendRow(transaction, sink);
    sink.end(hasOutputs ? 1 : 0);
}

// Sends the row now in the output message, which the next fetch overwrites. The null flag is
// looked at first, because the bytes of a null field hold no value.
void Statement::Impl::sendRow(Firebird::ITransaction *transaction, RowSink &sink)
{
    const unsigned char *message = outputMessage.data();
    sink.beginRow();
    for (const MessageColumn &column : std::as_const(outputColumns)) {
        if (isNullIn(column, message))
            sink.addNull();
        else if (column.kind == ValueKind::Blob)
            sendBlob(column, transaction, sink);
        else
            sendValue(column, message, sink);
    }
    sink.endRow();
}

void Statement::Impl::sendBlob(const MessageColumn &column, Firebird::ITransaction *transaction, RowSink &sink)
{
    // The message holds only the blob's id; the content is read in full through the same
    // transaction.
    const QByteArray data = readBlob(attachment, transaction, readBlobId(column, outputMessage.data()), status);
    if (column.type == TFieldType::Memo)
        sink.addText(data);
    else
        sink.addBytes(data);
}

Statement::Statement(Transaction &transaction, const QString &sql)
    : d(std::make_unique<Impl>(transaction, sql))
{
}

// Defaulted here, where Impl is complete, as unique_ptr needs that to delete it. A statement that
// was moved from has no Impl and can only be assigned to or destroyed.
Statement::~Statement() = default;
Statement::Statement(Statement &&other) noexcept = default;
Statement &Statement::operator=(Statement &&other) noexcept = default;

const TParams &Statement::params() const
{
    return d->params;
}

const FieldDefs &Statement::fields() const
{
    return d->fields;
}

// Tells of a cursor only: a statement that executes once answers false even when it sends a row of
// outputs.
bool Statement::returnsRows() const
{
    return d->hasCursor;
}

// Collects the rows in memory; after an error no partial packet is returned.
DataPacket Statement::execute(const TParams &values, int maxRows)
{
    DataPacketBuilder builder;
    execute(values, builder, maxRows);
    return builder.take();
}

void Statement::execute(const TParams &values, RowSink &sink, int maxRows)
{
    Firebird::ITransaction *transaction = d->activeTransaction();
    // Binding needs the transaction because blobs are written at once, and it must be finished
    // before the message is passed on.
    d->bind(values, transaction);
    if (d->hasCursor)
        d->fetch(transaction, maxRows, sink);
    else
        d->executeOnce(transaction, sink);
    // Read after the rows, as a statement with a cursor may do its work while they are fetched. An
    // execution that throws leaves the previous count.
    d->affectedRows = qint64(d->statement->getAffectedRecords(&d->status));
}

qint64 Statement::affectedRows() const
{
    return d->affectedRows;
}

} // namespace fb
