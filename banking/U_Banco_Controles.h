// What the bank register's screens build and ask alike: labelled data
// edits and buttons placed on their pages, the state test of a dataset, a
// one-value query with bound parameters, and the refusal (a message box,
// then the silent abort).
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/U_Consultas.h"
#include "platform/rtl/variant.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace db {
class DataSource;
class Dataset;
class Query;
class UpdateSql;
}  // namespace db

namespace korva::banco {

ui::Label* Rotulo(ui::Component* owner, ui::Control* pai, const std::string& nome, const std::string& texto,
                  int left, int top);
// A data edit with its caption above it.
ui::DBEdit* CampoDados(ui::Component* owner, ui::Control* pai, const std::string& nome, const std::string& rotulo,
                       db::DataSource* fonte, const std::string& campo, int left, int top, int width);
// A check box of a 0/1 column: ticked is 1.
ui::DBCheckBox* CaixaDados(ui::Component* owner, ui::Control* pai, const std::string& nome, const std::string& texto,
                           db::DataSource* fonte, const std::string& campo, int left, int top, int width);
// A radio group of a coded column, the items' codes in `valores`.
ui::DBRadioGroup* GrupoDados(ui::Component* owner, ui::Control* pai, const std::string& nome, const std::string& texto,
                             db::DataSource* fonte, const std::string& campo,
                             const std::vector<std::string>& itens, const std::vector<std::string>& valores,
                             int left, int top, int width);
ui::SpeedButton* Botao(ui::Component* owner, ui::Control* pai, const std::string& nome, const std::string& texto,
                       int left, int top, int width = 80);
// The search button right of an edit; F3 in the edit clicks it.
ui::SpeedButton* BotaoPesquisa(ui::Component* owner, ui::Control* edit, const std::string& nome,
                               const std::string& hint = "Pesquisa");

// A designed query of the form with cached updates written by `gravacao`,
// and its data source; the statements are the caller's.
db::Query* ConsultaGravavel(ui::Component* owner, const std::string& nome, const std::string& sql,
                            db::UpdateSql& gravacao, std::unique_ptr<db::DataSource>& fonte);

// Whether the dataset is open and its row is being inserted or edited.
bool EmEdicao(const db::Dataset* d);

using Parametros = std::initializer_list<std::pair<const char*, rtl::Variant>>;
// The frame's bind runners (frame/U_Consultas.h).
using korva::ExecutaComando;
using korva::ValorConsulta;

// The message box of a refused operation, then the silent abort.
[[noreturn]] void Recusa(const std::string& texto, ui::MsgDlgType tipo, const std::string& caption = {});

}  // namespace korva::banco
