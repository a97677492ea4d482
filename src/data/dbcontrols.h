#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

class DataSource;

// Data-aware controls. Each is bound with setDataSource + setDataField after the form is built.
// A change made by the user puts the record into edit; the value is written into the record
// when the data source posts (its updatingData signal); the control follows dataChanged.

class DBEdit final : public QLineEdit {
  Q_OBJECT
 public:
  explicit DBEdit(QWidget* parent = nullptr);
  void setDataSource(DataSource* source);
  void setDataField(const QString& field);  // also limits the length to a text field's size
  QString dataField() const { return m_field; }

 private:
  void refresh();
  void writeToField();
  QPointer<DataSource> m_source;
  QString m_field;
  bool m_modified = false;
  bool m_refreshing = false;
};

class DBCheckBox final : public QCheckBox {
  Q_OBJECT
 public:
  explicit DBCheckBox(QWidget* parent = nullptr);
  void setDataSource(DataSource* source);
  void setDataField(const QString& field);
  void setReadOnlyBinding(bool readOnly);

 private:
  void refresh();
  QPointer<DataSource> m_source;
  QString m_field;
  bool m_readOnly = false;
  bool m_refreshing = false;
};

// Lists the rows of listSource, stores the row's keyField into the bound field, shows listField.
class DBLookupComboBox final : public QComboBox {
  Q_OBJECT
 public:
  explicit DBLookupComboBox(QWidget* parent = nullptr);
  void setDataSource(DataSource* source);
  void setDataField(const QString& field);
  void setListSource(DataSource* listSource, const QString& keyField, const QString& listField);
  void reloadList();

 private:
  void refresh();
  QPointer<DataSource> m_source;
  QPointer<DataSource> m_listSource;
  QString m_field;
  QString m_keyField;
  QString m_listField;
  bool m_refreshing = false;
};

// Read-only text of a field, in the regional formats.
class DBText final : public QLabel {
  Q_OBJECT
 public:
  explicit DBText(QWidget* parent = nullptr);
  void setDataSource(DataSource* source);
  void setDataField(const QString& field);

 private:
  void refresh();
  QPointer<DataSource> m_source;
  QString m_field;
};
