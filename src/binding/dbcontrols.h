#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>

#include "binding/datasource.h"
#include "data/fields.h"
#include "data/table.h"

// The binding of one control to a field of its data source's current record, shared by the
// data-aware controls. It shows the record's value when the cursor moves, the record set is
// re-read, the field changes or an edit ends; a user change puts the record into edit; the
// pending change is written into the field when the record is posted or left.
class FieldLink final {
 public:
  // show gets the field (null when unbound or the table is closed) and the value to show (null
  // when the view has no record); write stores the control's pending change into the field.
  FieldLink(QWidget* control, std::function<void(const Field*, const QVariant&)> show,
            std::function<void(Field&)> write);
  void setDataSource(DataSource* source);
  void setDataField(const QString& field);  // a name the open table lacks: the engine's error
  DataSource* dataSource() const { return m_source; }
  QString dataField() const { return m_field; }
  std::optional<Field> field() const;

  void refresh();  // shows the record anew, dropping a pending change
  // The user changed the control: puts the record into edit and keeps the change pending.
  // False when the control is not bound to an open table.
  bool userChanged();
  bool isModified() const { return m_modified; }

 private:
  void write();
  QWidget* m_control;
  std::function<void(const Field*, const QVariant&)> m_show;
  std::function<void(Field&)> m_write;
  QPointer<DataSource> m_source;
  QString m_field;
  bool m_modified = false;
  bool m_busy = false;  // showing the record, or starting or writing the change
};

// Data-aware controls. Each is bound with setDataSource + setDataField after the form is built
// (or the field is a property of the form's layout).

class DBEdit final : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

 public:
  explicit DBEdit(QWidget* parent = nullptr);
  void setDataSource(DataSource* source) { m_link.setDataSource(source); }
  void setDataField(const QString& field) { m_link.setDataField(field); }  // limits the length
  QString dataField() const { return m_link.dataField(); }

 private:
  FieldLink m_link;
};

class DBCheckBox final : public QCheckBox {
  Q_OBJECT
  Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

 public:
  explicit DBCheckBox(QWidget* parent = nullptr);
  void setDataSource(DataSource* source) { m_link.setDataSource(source); }
  void setDataField(const QString& field) { m_link.setDataField(field); }
  QString dataField() const { return m_link.dataField(); }
  void setReadOnlyBinding(bool readOnly) { m_readOnly = readOnly; }

 protected:
  void nextCheckState() override;  // a read-only binding never toggles

 private:
  bool isWritable() const;
  FieldLink m_link;
  bool m_readOnly = false;
};

// Lists the rows of listSource, stores the row's keyField into the bound field, shows listField.
class DBLookupComboBox final : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

 public:
  explicit DBLookupComboBox(QWidget* parent = nullptr);
  void setDataSource(DataSource* source) { m_link.setDataSource(source); }
  void setDataField(const QString& field) { m_link.setDataField(field); }
  QString dataField() const { return m_link.dataField(); }
  void setListSource(DataSource* listSource, const QString& keyField, const QString& listField);
  void reloadList();
  QString textForKey(const QVariant& key) const;  // the listed text of a key, empty for none

  void showPopup() override;  // lists the rows as they are now

 private:
  void showKey(const QVariant& key);
  FieldLink m_link;
  QPointer<DataSource> m_listSource;
  QString m_keyField;
  QString m_listField;
};

// Read-only text of a field, in the regional formats.
class DBText final : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

 public:
  explicit DBText(QWidget* parent = nullptr);
  void setDataSource(DataSource* source) { m_link.setDataSource(source); }
  void setDataField(const QString& field) { m_link.setDataField(field); }
  QString dataField() const { return m_link.dataField(); }

 private:
  FieldLink m_link;
};
