// The notification composer. The library never sends e-mail: it queues
// notifications as rows of KORVA.NOTIFICACAO (ENVIADO 0) with their files in
// KORVA.NOTIFICACAO_ANEXO, and a mail sender outside it sends them. TF_Notify
// writes them either unseen (notificar, as the slip issuing does for a
// payer's slip) or as a screen prepared by gerenciarNotificacoes for a list
// of entities: sender, subject from a stored template, message, recipients
// with their addresses, attachments and the send command.
//
// Each notification is written with its attachment rows in one transaction
// of a session of its own, so a failure leaves nothing of it and no pending
// work of the host's session is committed with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/forms/C_Single_Form5.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"

namespace db {
class Database;
class DataSource;
class Query;
}  // namespace db
namespace ui {
class ComboBox;
class Edit;
class Grid;
class GridColumn;
class GridTableView;
class GroupBox;
class Label;
class ListView;
class Memo;
class Panel;
class SpeedButton;
}  // namespace ui

namespace korva {

// A list of names (compared without case) with the objects it owns, in the
// order they were added: the name-to-object lists of the notification objects.
template <class T>
class ListaObjetos {
public:
    int Count() const { return static_cast<int>(itens_.size()); }
    const std::string& Nome(int i) const { return itens_.at(i).first; }
    T* Objeto(int i) const { return itens_.at(i).second.get(); }
    T* Add(const std::string& nome, std::unique_ptr<T> objeto) {
        itens_.emplace_back(nome, std::move(objeto));
        return itens_.back().second.get();
    }
    int IndexOf(const std::string& nome) const {
        for (int i = 0; i < Count(); ++i)
            if (rtl::SameText(itens_[i].first, nome)) return i;
        return -1;
    }
    // The object under the name; a name not listed raises the list's error.
    T& Get(const std::string& nome) const {
        const int i = IndexOf(nome);
        if (i < 0) throw rtl::EStringListError("List index out of bounds (-1)");
        return *itens_[i].second;
    }
    void Delete(int i) { itens_.erase(itens_.begin() + i); }
    void Clear() { itens_.clear(); }

private:
    std::vector<std::pair<std::string, std::unique_ptr<T>>> itens_;
};

// A variable of a message ("<CLIENTE_CNPJ>") and what replaces it.
class TTag {
public:
    TTag(std::string variavel_, std::string valor_) : variavel(std::move(variavel_)), valor(std::move(valor_)) {}
    std::string variavel;
    std::string valor;
};

// The entity a notification is about, with its message variables.
class TEntidade {
public:
    rtl::Variant idEntidade;
    ListaObjetos<TTag> ListaTags;  // variable text -> tag, owned
    void adicionarTag(std::unique_ptr<TTag> tag);
    void adicionarTag(const std::string& variavel, const std::string& valor);
    std::unique_ptr<TEntidade> Copia() const;
};

// A file to send: idEntidade 0 for every recipient, otherwise only for the
// recipient entity of that id.
class TAnexo {
public:
    std::string nomeArquivo;     // without folder
    std::string caminhoArquivo;  // full path
    std::string tamanhoArquivo;  // formatted size
    double idEntidade = 0;
};

class TNotificacoes {
public:
    rtl::Variant chave, tabela, remetente, destinatario, assunto, mensagem, nome, codigoEmpresa, idProcesso;
    ListaObjetos<TAnexo> ListaAnexos;  // file name -> attachment, owned
    std::unique_ptr<TEntidade> Entidade = std::make_unique<TEntidade>();
};

using ListaNotificacoes = ListaObjetos<TNotificacoes>;
using ListaEntidades = ListaObjetos<TEntidade>;

// The e-mail check of the composer: at least 8 characters, exactly one "@",
// a ".", neither end a "." or "@", no "." right beside the "@", and none of
// the accented letters and signs the mail sender refuses.
bool ValidarEmail(const std::string& email);
// The size of a file from its directory entry, -1 when it is not found.
int64_t TamanhoArquivoBytes(const std::string& caminho);
// "1,5 Kb", "1024 bytes", "-1 bytes": the count in Gb, Mb or Kb once above
// 1073741824, 1048576 or 1024, with at most two decimals.
std::string FormatarTamanhoArquivo(int64_t bytes);
// Every occurrence of each tag's variable, without regard to case, replaced
// by its value, tag after tag; a variable without a tag stays.
std::string SubstituiVariavelMensagem(const ListaObjetos<TTag>& tags, const std::string& texto);
// The kind of address a notification process works with: "FI" (process 1),
// "CP" (process 2), empty for any other.
std::string TipoEmailProcesso(double idProcesso);
// The name of an address kind ("Financeiro", ...); none counts as "PE".
std::string DescricaoTipoEmail(const std::string& tipo);

class TF_Notify : public TF_Single_Form5 {
public:
    explicit TF_Notify(ui::Component* owner);
    ~TF_Notify() override;
    const char* ClassName() const override { return "TF_Notify"; }

    ui::SpeedButton* btnEnviar;
    ui::Panel* pnlDados;
    ui::Label* lblRemetente;
    ui::ComboBox* cmbRemetente;
    ui::Label* lblAssunto;
    ui::Edit* edtAssunto;
    ui::SpeedButton* btnLocalizarAssunto;
    ui::Label* lblMensagem;
    ui::Memo* meMensagens;
    ui::Panel* pnlAnexo;
    ui::Label* lblAnexo;
    ui::SpeedButton* btnAnexarArquivo;
    ui::SpeedButton* btnRemoverAnexo;
    ui::ListView* lvAnexos;
    ui::GroupBox* gbDestinatarios;
    ui::Grid* grdDestinatario;
    ui::GridTableView* grdDestinatarioView;
    ui::GridColumn* grdDestinatarioSELECIONADO;
    ui::GridColumn* grdDestinatarioCODIGO_CLIENTE;
    ui::GridColumn* grdDestinatarioRAZAO_SOCIAL;
    ui::GridColumn* grdDestinatarioEMAIL;
    ui::SpeedButton* btnEmailDestinatario;
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    db::Query* qryDestinatario;  // in memory only: its rows are never written
    db::Query* qryRemetente;
    db::Query* qryEmailsEntidade;
    std::unique_ptr<db::DataSource> dsDestinatario;

    double idProcesso = 0;
    double codigoEmpresa = 0;
    std::string vTabela;
    const korva::ListaEntidades* ListaEntidades = nullptr;  // the caller's, not owned
    ListaObjetos<TAnexo> listaAnexos;                // the screen's, owned
    std::unique_ptr<ListaNotificacoes> listaNotificacoes;
    TNotificacoes* notificacoes = nullptr;           // the one being built

    // Writes every notification of the list; false when any of them failed
    // (each failure is reported in its own box and leaves nothing of that
    // notification in the store).
    bool notificar(ListaNotificacoes& lista);
    bool validarListaDeEmail(const ListaNotificacoes& lista);
    void gerenciarNotificacoes(const std::string& tabela, const korva::ListaEntidades* entidades,
                               bool exibirAnexos, double codigoEmpresa_, double idProcesso_);
    bool adicionarAnexo(const TAnexo& anexo, double idEntidade);
    void removerAnexo(const std::string& nomeArquivo);
    std::string getTamanhoArquivoFormatado(const std::string& caminho) const;
    void alimentarGridDestinatario(const korva::ListaEntidades& entidades);
    void alimentarListaNotificacoes();
    // Learns the typed addresses of each notification's entity, once each,
    // in lower case, under the process's kind ("FI", "CP", otherwise "PE").
    void GravarEmailsEntidade(const ListaNotificacoes& lista);

    void FormShow(ui::Component* Sender) override;
    void btnEnviarClick(ui::Component* Sender);
    void btnLocalizarAssuntoClick(ui::Component* Sender);
    void btnEmailDestinatarioClick(ui::Component* Sender);
    void b_SelecionarTodosClick(ui::Component* Sender);
    void b_DesmarcarTodosClick(ui::Component* Sender);
    void b_InverterSelecaoClick(ui::Component* Sender);
    void btnAnexarArquivoClick(ui::Component* Sender);
    void btnRemoverAnexoClick(ui::Component* Sender);
    void lvAnexosDblClick(ui::Component* Sender);

private:
    // The session the queue rows and learned addresses are written on.
    db::Database& Sessao();
    // Writes one notification with its attachment rows in one transaction.
    void GravaNotificacao(TNotificacoes& n, double idNotificacao, const std::vector<TAnexo*>& anexos);
    void ListaAnexo(const TAnexo& anexo);
    // Every recipient row's SELECIONADO through `novo`, saved at once.
    void MarcaDestinatarios(int (*novo)(int atual));
    std::unique_ptr<db::Database> sessao_;
};

extern TF_Notify* F_Notify;

// How a screen opens the composer for its entities: creates it, prepares it
// with gerenciarNotificacoes, shows it modally and frees it.
void AbreNotificacoes(const std::string& tabela, const ListaEntidades* entidades, bool exibirAnexos,
                      double codigoEmpresa, double idProcesso);

}  // namespace korva
