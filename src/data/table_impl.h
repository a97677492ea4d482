#pragma once

// The cursor behind the Table facade: its settings, the open table's units (reader, row cache,
// record buffer, master link, lookups), the current row, the state machine and the notices.
// Private to the table layer.

#include <QFileInfo>
#include <QPointer>
#include <functional>
#include <optional>

#include "data/cursor_order.h"
#include "data/detail_batch.h"
#include "data/engine.h"
#include "data/fields_codec.h"
#include "data/filter.h"
#include "data/keyset_reader.h"
#include "data/keyset_statements.h"
#include "data/lookup_fields.h"
#include "data/master_link.h"
#include "data/record_buffer.h"
#include "data/record_writes.h"
#include "data/row_cache.h"
#include "data/table.h"

class Table::Impl {
 public:
  Impl(Table* owner, const QString& file)
      : q(owner),
        fileName(QString(file).replace(u'\\', u'/')),
        tableName(QFileInfo(fileName).completeBaseName()) {}

  Table* q;
  QString fileName;
  QString tableName;

  // Settings.
  QString indexName;
  QString indexFieldNames;
  MasterLink link;
  QString context;
  QPointer<Table> transactionsWith;  // shareTransactionsWith()
  QString filterText;
  QList<FilterTerm> filterTerms;
  bool filtered = false;
  LookupFields lookups;
  QList<FieldDef> fieldDefs;
  QList<IndexDef> indexDefs;
  QList<RecordListener*> listeners;

  // While open.
  std::shared_ptr<Engine> engine;  // the context's engine, taken as the table opens
  const SqlDialect* sql = nullptr;
  std::unique_ptr<EngineConnection> db;
  StoredSchema schema;
  QVector<OrderColumn> order;
  bool orderUnique = false;  // the index's own fields identify a row
  SqlCondition filterCondition;
  TableState state = TableState::Inactive;
  bool hasRow = false;
  bool atEof = true;
  bool atBof = true;
  Row current;
  QVector<QVariant> currentLookups;
  RecordBuffer record;
  LookupMatches lookupMatches;  // this table's answers to other tables' lookup fields
  KeysetReader reader{[this] { return statements(); }, [this] { return computeView(); }};
  RowCache cache;
  QHash<QByteArray, QString> writeTexts;  // of RecordWrites, for the open table's schema
  qint64 seenVersion = -1;
  int noticeDepth = 0;        // notices being sent
  bool grouping = false;      // between startTransaction() and commit()
  bool groupBegun = false;    // the group's transaction began with its first write
  bool groupDropped = false;  // the engine dropped the group's transaction after a failed write
  bool schemaAsRead = false;  // the group's transaction sees the file's schema as it was read
  bool versionReadInNotice = false;
  int readPasses = 0;          // read passes (ReadPass) the table is in
  bool readPassBegun = false;  // a pass began the read transaction of this connection
  DetailBatch detailBatch;     // in a pass: the rows of a run of master rows

  // --- basics --------------------------------------------------------------------------------
  [[noreturn]] void fail(const QString& message, const QString& field = {}) const {
    throw EngineError(message, tableName, field);
  }
  void requireActive() const;
  // An operation that reaches the engine: the table is open, and a connection that lost its
  // server is made anew first.
  void requireConnected();
  // A new connection in place of one that lost its server; the current record is read again and
  // a record in edit or insert is dropped, which, when reported, fails with a message saying so
  // (the operation that met it is not done: it was meant for the dropped record).
  void reconnectIfLost(bool reportDropped = true);
  int columnCount() const { return int(schema.columns.size()); }
  int findColumn(const QString& name) const { return ::findColumn(schema, name); }
  int column(const QString& name) const { return requireColumn(schema, tableName, name); }
  int fieldIndex(const QString& name) const;
  bool isLookup(int index) const { return index >= columnCount(); }
  FieldSpec spec(int index) const;
  // A stored whole-number field (not a boolean) of the open table; any other is an EngineError,
  // refusal (with %1 the field, %2 the table) its message.
  int numberField(const QString& name, const QString& refusal) const;
  KeysetStatements statements() const;
  Key keyOf(const Row& row) const;
  bool editing() const { return state == TableState::Edit || state == TableState::Insert; }

  // --- notifications -------------------------------------------------------------------------
  // Each listener still there when its turn comes (a notice may remove one).
  template <typename Call>
  void notifyListeners(Call call) {
    const auto list = listeners;
    for (RecordListener* listener : list)
      if (listeners.contains(listener)) call(*listener);
  }
  void notifySources(const QString& field);
  // The listeners of one notice ask alike about the view: the file's data version is read once
  // for them all (a commit made meanwhile shows at the next operation).
  class Notice final {
   public:
    explicit Notice(Impl& d) : m_d(d) {
      if (m_d.noticeDepth++ == 0) m_d.versionReadInNotice = false;
    }
    ~Notice() { --m_d.noticeDepth; }
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

   private:
    Impl& m_d;
  };
  void recordMoved();
  void setState(TableState next);
  void rowsReread();

  // --- caches --------------------------------------------------------------------------------
  void invalidate() { cache.invalidate(); }
  // The order, the link or the filter changed: statements built for the old view go.
  void markViewChanged();
  // The link's or the filter's values changed: when the view's condition reads the same, only
  // its bound values differ, and the statements built for it serve the new view as they are.
  void markViewValuesChanged();
  // Another connection's commit (another process, or another table object) drops the caches.
  // Inside an open transaction no other connection can commit to the file, so the check made as
  // the transaction began holds until it ends.
  void checkVersion();
  void readVersion();
  // Before each write: a group's transaction begins with its first write.
  void beginWrite();
  void endGroup() { grouping = groupBegun = groupDropped = false; }
  // A read pass (ReadPass): one read transaction on the connection and one check of the data
  // version for the whole pass; a connection already in a transaction (a write group's) has
  // checked as it began and is left as it is.
  void beginReadPass();
  void endReadPass() noexcept;
  // After this cursor's own write: its connection's data version does not move for it.
  // Inside a transaction the version was read as it began and no other commit can come.
  void wrote();

  // --- SQL -----------------------------------------------------------------------------------
  SqlCondition computeView() const;
  SqlCondition activeFilter() const { return filtered ? filterCondition : SqlCondition(); }
  // In a pass that began this connection's read transaction, a detail linked on whole numbers:
  // the rows of the master key it shows, all of them, read with those of the rows the master has
  // read ahead when the batch lacks them; null otherwise.
  const QVector<Row>* batchedDetailRows();
  // The link's keys of the master's rows read ahead of its current one, up to `most`.
  QList<QVariantList> masterKeysAhead(int most) const;
  bool linkedOnWholeNumbers() const;
  // Every row of the view, in order, when the walk that holds them began at its first row, read
  // to its end, or when the view was counted empty, and no other connection has committed
  // since; null otherwise.
  const QVector<Row>* wholeViewRead();

  // The row just inserted from the buffer: inside the group's transaction no other connection
  // can change it, so the values bound serve when the record can tell; otherwise it is read back.
  std::optional<Row> insertedRow(qint64 rowId);
  void setCurrent(const Row& row);
  // The first row of the view whose text field begins with the prefix, ignoring case, found
  // through a binary index on the field: the match, or none. Not found out (nullopt) when the
  // table has no such index, the prefix narrows nothing, or so many rows begin with it that the
  // view's own order meets one soon.
  std::optional<std::optional<Row>> prefixMatchByIndex(int field, const QString& prefix);
  // A locate's match as the current row; false, the cursor unmoved, without one.
  bool moveToMatch(const std::optional<Row>& match);
  void setNoRow();

  // --- values --------------------------------------------------------------------------------
  const QVector<QVariant>& recordValues() const;
  QVariant storedValue(int index) const;
  QVariant lookupValue(int i, const QVector<QVariant>& values) const;

  // A typed read of a field of the record.
  template <typename Read>
  auto read(int index, Read conversion) const {
    return conversion(spec(index), storedValue(index));
  }

  FieldSpec writableSpec(int index) const;
  void write(int index, const QVariant& stored);

  // --- record changes ------------------------------------------------------------------------
  // Leaving a record in edit or insert writes it when it changed, and drops it otherwise.
  void leaveRecord();
  // The record in edit or insert is dropped, the cursor's row shown as it was read.
  void dropRecord();

  // --- master link ---------------------------------------------------------------------------
  void masterChanged();
  void connectMaster();

  // --- opening -------------------------------------------------------------------------------
  void resolveOrder();
  void resolveLink();
  SqlCondition resolveFilter(const QList<FilterTerm>& terms, const QString& text) const;

  // Re-reads the view from its first row.
  void reload();
  // The current row read again, or its nearest neighbour when another program removed it.
  void rereadCurrent();

  // first() and last().
  void toEnd(bool backward);
  // The view's first (or last) row as the current one, the walk's next rows kept.
  void startAtEnd(bool backward);

  // next() and prior(): the row past the current key, or the end flag when there is none.
  // Rows read ahead serve while the file's data version shows no write since they were read.
  void step(bool backward);

  // A new order while open: the view is read again from its first row.
  void reorder();
  void closeConnection();
  // The table's own connection, or one on the connection of the table it shares transactions with.
  std::unique_ptr<EngineConnection> connect();

  // --- grids ---------------------------------------------------------------------------------
  int rowsBeforeCurrent();  // the current row's position, counted
  void remember(int recNo, const Row& row) { cache.remember(recNo, keyOf(row)); }

  // Rows [from, from + count) of the view; the rows read become anchors of known positions.
  QVector<Row> rowsAtPosition(int from, int count, int total);
};
