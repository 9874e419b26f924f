// The register's way to the two manifestation screens of the XML import's
// folder (above this one): the dialog that collects the event to send for
// the queue's marked keys, and the list of the events recorded for a key.
// That folder registers here how to create them; the register fills,
// shows and frees them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/component.h"

namespace db {
class Query;
}
namespace net {
class HttpClient;
}
namespace ui {
class ComboBox;
class Component;
class Control;
class DateEdit;
class Edit;
class Form;
class GridTableView;
class Memo;
class ProgressBar;
}

namespace korva {

// "Manifestação do Destinatário": what the register fills and reads.
class IManifestacaoDestinatario {
public:
    virtual ~IManifestacaoDestinatario() = default;
    virtual ui::Form& Formulario() = 0;
    virtual ui::Memo* Chaves() = 0;          // Memo1: one key a line
    virtual ui::ComboBox* Eventos() = 0;     // ComboBox1: the six events
    virtual ui::Memo* Justificativa() = 0;   // Memo2
    virtual ui::Edit* Fuso() = 0;            // edFuso
};

// "Histórico de Manifestação do Destinatário".
class IHistoricoManifesto {
public:
    virtual ~IHistoricoManifesto() = default;
    virtual ui::Form& Formulario() = 0;
    virtual db::Query* Historico() = 0;          // Q_Historico, parameter "chave"
    virtual ui::Control* Sincronizar() = 0;      // B_Grava, hidden unless shown
    virtual void DefineDocumento(const std::string& especie, const std::string& empresa) = 0;
};

using CriaManifestacaoDestinatario = std::function<IManifestacaoDestinatario*(ui::Component* owner)>;
using CriaHistoricoManifesto = std::function<IHistoricoManifesto*(ui::Component* owner)>;
void RegistraManifestacaoDestinatario(CriaManifestacaoDestinatario cria);
void RegistraHistoricoManifesto(CriaHistoricoManifesto cria);

// New screens owned by `owner` (the caller frees their forms); an error
// when the XML import's folder is not in the build.
IManifestacaoDestinatario* NovaManifestacaoDestinatario(ui::Component* owner);
IHistoricoManifesto* NovoHistoricoManifesto(ui::Component* owner);

// What the queue's manifestation and download commands work on, as the
// register gives it: its datasets and controls, its steps (a line of the
// results log, the marked rows, the search again) and where it keeps the
// manager connection ConectaEDoc prepares. The commands reach the register
// only through this.
struct FilaManifesto {
    ui::Component* dono = nullptr;
    db::Query* notaEntrada = nullptr;     // the register's current invoice
    db::Query* importaXML = nullptr;      // the queue
    db::Query* parametrosEDoc = nullptr;
    db::Query* empresa = nullptr;
    db::Query* verificaXML = nullptr;
    db::Query* validaArquivo = nullptr;   // the stored XML of the download's key
    ui::GridTableView* grade = nullptr;   // the queue's grid
    ui::ProgressBar* progresso = nullptr;
    std::function<void(const std::string&, ui::TColor)> linhaResultado;
    std::function<void()> limpaResultado;
    std::function<int()> contaSelecionadas;
    std::function<bool()> marcasDeUmaEspecie;
    std::function<bool()> naAbaNotas;
    std::function<double()> empresaDoRegistro;
    std::function<std::string(const std::string& uf)> codigoOrgaoSefaz;
    std::function<void(ui::Component*)> localiza;
    std::string* serverURL = nullptr;
    std::string* delimitador = nullptr;
    std::unique_ptr<net::HttpClient>* http = nullptr;
    bool* aborta = nullptr;               // the hand-over stops on a summary-only XML
};

// The ellipsis of a key: the history of its manifestation events.
void AbreHistoricoManifesto(FilaManifesto& fila);
// Checks the company's manager settings and prepares the connection; raises
// "Atenção! Host não configurado para CNPJ ..." when one is missing.
void ConectaEDocFila(FilaManifesto& fila);
// "Manifestação": the dialog for the marked keys, then the events sent.
void ManifestaMarcadas(FilaManifesto& fila);
// The events of the dialog shown by ManifestaMarcadas, sent key by key.
void EnviaManifestoDoDialogo(FilaManifesto& fila, const std::string& especie);
// The full XML of the queue's current document from the national distribution.
void ForcaDownloadXML(FilaManifesto& fila, ui::Component* sender);

}  // namespace korva
