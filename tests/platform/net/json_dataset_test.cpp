#include <gtest/gtest.h>

#include "platform/db/memtable.h"
#include "platform/net/json_dataset.h"
#include "platform/rtl/datetime.h"

TEST(JsonDataset, CurrentRowWithLowerCaseNamesDatesAndNulls) {
    db::MemTable t;
    t.FieldDefs.Add("ID_BOLETO", db::FieldType::Integer);
    t.FieldDefs.Add("Nosso_Numero", db::FieldType::String, 20);
    t.FieldDefs.Add("VALOR", db::FieldType::Float);
    t.FieldDefs.Add("DT_VENCIMENTO", db::FieldType::DateTime);
    t.FieldDefs.Add("OBS", db::FieldType::String, 50);
    t.CreateDataSet();
    t.AppendRecord({7, "000123", 150.5, rtl::Variant::FromDateTime(rtl::EncodeDateTime(2024, 12, 31, 23, 59, 58, 0)),
                    rtl::Null()});
    t.AppendRecord({8, "000124", 1.0, rtl::Null(), "x"});
    t.First();
    EXPECT_EQ(net::DatasetRowToJson(t).dump(),
              R"({"id_boleto":7,"nosso_numero":"000123","valor":150.5,"dt_vencimento":"2024-12-31 23:59:58","obs":null})");
    t.Next();
    EXPECT_EQ(net::DatasetRowToJson(t).dump(),
              R"({"id_boleto":8,"nosso_numero":"000124","valor":1.0,"dt_vencimento":null,"obs":"x"})");
}
