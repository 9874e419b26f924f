// The register's way to the two manifestation screens of the XML import's
// folder (above this one): the dialog that collects the event to send for
// the queue's marked keys, and the list of the events recorded for a key.
// That folder registers here how to create them; the register fills,
// shows and frees them.
#pragma once

#include <functional>
#include <string>

namespace db {
class Query;
}
namespace ui {
class ComboBox;
class Component;
class Control;
class DateEdit;
class Edit;
class Form;
class Memo;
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

}  // namespace korva
