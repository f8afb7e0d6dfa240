// CsvBaseLoader: CSV text to records, one record per data row, each cell handed over under its column's key.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "host/util/Log.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Ref.h"
#include "resources/CsvColumn.h"
#include "resources/CsvReader.h"
#include "resources/IModel.h"

// A record type that is a dictionary from text to text (std::map, std::unordered_map, an ordered map).
template <class T>
concept CsvTextDictionary = requires(T& d, std::string k) {
  typename T::key_type;
  typename T::mapped_type;
  d.find(k);
  d.emplace(k, k);
} && std::same_as<typename T::key_type, std::string> && std::same_as<typename T::mapped_type, std::string>;

// What a handler receives: the dictionary itself, or the Ref of a new record object.
template <class T>
using CsvRecord = std::conditional_t<CsvTextDictionary<T>, T, System::Ref<T>>;

template <class T>
using CsvItemHandler = std::function<void(CsvRecord<T> record)>;

class CsvBaseLoader {
public:
  // Reads the file as UTF-8 text (FileNotFoundException when it is missing), then ReadDataGrid.
  template <class T>
  void ReadCsv(const std::string& path, const CsvColumns& columns, const CsvItemHandler<T>& handler) const {
    ReadDataGrid<T>(CsvReader::Parse(ReadAllText(path)), columns, handler);
  }

  template <class T>
  void ReadCsvString(std::string_view content, const CsvColumns& columns, const CsvItemHandler<T>& handler) const {
    ReadDataGrid<T>(CsvReader::Parse(content), columns, handler);
  }

  // Row 0 names the columns; every further row becomes one record, handed to the handler when filled. A cell
  // takes the key and conversion of the column settings named like its header cell, when there is one.
  // Cells match columns by position: a short row leaves the rest unset, and cells beyond the header, which have
  // no name, are not handed over. T is a text dictionary (a header naming a column twice fails with
  // ArgumentException) or an Object type with a default constructor; one that is not an IModel gets
  // "Unsupported Model." logged for each cell. A missing (null) or empty table logs "dataGrid is empty!".
  template <class T>
  static void ReadDataGrid(const CsvTable* table, const CsvColumns& columns, const CsvItemHandler<T>& handler) {
    if (table == nullptr || table->empty()) {
      Quick::Log::Error("dataGrid is empty!");
      return;
    }
    const CsvRow& header = table->front();
    for (size_t r = 1; r < table->size(); ++r) {
      const CsvRow& row = (*table)[r];
      CsvRecord<T> record = NewRecord<T>();
      for (size_t i = 0; i < row.size() && i < header.size(); ++i) {
        std::string key = header[i];
        System::Any value = row[i];
        if (auto spec = columns.find(header[i]); spec != columns.end()) {
          if (spec->second.name) {
            key = *spec->second.name;
          }
          if (spec->second.Transform) {
            value = spec->second.Transform(row[i]);
          }
        }
        Hand<T>(record, key, value);
      }
      if (handler) {
        handler(std::move(record));
      }
    }
  }
  template <class T>
  static void ReadDataGrid(const CsvTable& table, const CsvColumns& columns, const CsvItemHandler<T>& handler) {
    ReadDataGrid<T>(&table, columns, handler);
  }

protected:
  // The whole file as text; FileNotFoundException when it does not exist, IOException when it cannot be read.
  static std::string ReadAllText(const std::string& path);

private:
  template <class T>
  static CsvRecord<T> NewRecord() {
    if constexpr (CsvTextDictionary<T>) {
      return T{};
    } else {
      static_assert(std::is_base_of_v<System::Object, T> && std::is_default_constructible_v<T>,
                    "CsvBaseLoader: a record is a text dictionary or an Object type with a default constructor");
      return System::MakeRef<T>();
    }
  }

  template <class T>
  static void Hand(CsvRecord<T>& record, const std::string& key, const System::Any& value) {
    if constexpr (CsvTextDictionary<T>) {
      if (record.find(key) != record.end()) {
        throw System::ArgumentException("An item with the same key has already been added. Key: " + key);
      }
      record.emplace(key, value.ToString());
    } else if (auto* model = dynamic_cast<IModel*>(record.get())) {
      model->SetValueForKey(key, value);
    } else {
      Quick::Log::Error("Unsupported Model.", record);
    }
  }
};
