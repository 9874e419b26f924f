#include "host/menu.h"

#include <dlfcn.h>

#include <map>
#include <stdexcept>

#include "host/cupons.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

namespace korva_host {

namespace {

// The key each screen reads its documents from; the service invoices'
// screen takes its key as an argument, and this one no other list uses.
constexpr int kChaveNFSe = 9951;

int Chave(TelaEdoc tela) {
    switch (tela) {
        case TelaEdoc::Romaneio:
        case TelaEdoc::Viagem: return 14;
        case TelaEdoc::CTe: return 15;
        case TelaEdoc::MDFe: return 16;
        case TelaEdoc::NFSe: return kChaveNFSe;
        case TelaEdoc::Cupons: return 0;
    }
    return 0;
}

std::string Texto(const rtl::Variant& v) { return v.IsNullOrEmpty() ? std::string() : v.AsString(); }

std::string NomeTela(db::Connection& loja, int empresa) {
    auto st = loja.Prepare("SELECT MENSAGEIRO FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :e");
    st->Bind("e", rtl::Variant(empresa), db::FieldType::Integer);
    st->Execute();
    const bool gerenciador = st->Fetch() && Texto(st->Value(0)) == "M";
    return gerenciador ? "Gerenciador e-Doc" : "e-Doc (emissão própria)";
}

// One entry per row: columns company, id, number.
void UmaPorLinha(db::Connection& loja, const std::string& sql, TelaEdoc tela, const std::string& nome,
                 std::vector<EntradaMenu>& r) {
    auto st = loja.Prepare(sql);
    st->Execute();
    while (st->Fetch()) {
        EntradaMenu e;
        e.empresa = st->Value(0).AsInt();
        e.tela = tela;
        e.documentos = {st->Value(1).AsFloat()};
        e.titulo = nome + " " + Texto(st->Value(2));
        if (Texto(st->Value(2)) != Texto(st->Value(1))) e.titulo += " (seq. " + Texto(st->Value(1)) + ")";
        r.push_back(e);
    }
}

// One entry per company: columns company, id, number, in the company's order.
void UmaPorEmpresa(db::Connection& loja, const std::string& sql, TelaEdoc tela, const std::string& nome,
                   std::vector<EntradaMenu>& r) {
    auto st = loja.Prepare(sql);
    st->Execute();
    std::map<int, EntradaMenu> porEmpresa;
    std::vector<int> ordem;
    while (st->Fetch()) {
        const int empresa = st->Value(0).AsInt();
        auto [it, nova] = porEmpresa.try_emplace(empresa);
        if (nova) {
            ordem.push_back(empresa);
            it->second.empresa = empresa;
            it->second.tela = tela;
            it->second.titulo = nome;
        }
        it->second.titulo += (it->second.documentos.empty() ? " " : ", ") + Texto(st->Value(2));
        it->second.documentos.push_back(st->Value(1).AsFloat());
    }
    for (int empresa : ordem) r.push_back(porEmpresa[empresa]);
}

template <class F>
F Exportada(void* biblioteca, const char* nome) {
    auto f = reinterpret_cast<F>(dlsym(biblioteca, nome));
    if (!f) throw std::runtime_error(std::string("A biblioteca não oferece a tela pedida (") + nome + ").");
    return f;
}

}  // namespace

std::vector<EntradaMenu> EntradasMenu(db::Connection& loja) {
    // Each list's statement: company, id and number, in the list's order.
    const struct {
        const char* sql;
        TelaEdoc tela;
        const char* nome;
        bool porEmpresa;  // one entry per company; else one per row
    } listas[] = {
        {"SELECT CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, NVL(NUMERO_ROMANEIO, SEQUENCIAL_ROMANEIO)"
         "  FROM KORVA_VEN.ROMANEIO WHERE CODIGO_EMPRESA IS NOT NULL"
         " ORDER BY CODIGO_EMPRESA, NVL(NUMERO_ROMANEIO, SEQUENCIAL_ROMANEIO), SEQUENCIAL_ROMANEIO",
         TelaEdoc::Romaneio, "Romaneio", false},
        {"SELECT CODIGO_EMPRESA, ID_CTE_VIAGEM, ID_CTE_VIAGEM FROM KORVA_FIS.CTE_VIAGEM"
         " WHERE CODIGO_EMPRESA IS NOT NULL ORDER BY CODIGO_EMPRESA, ID_CTE_VIAGEM",
         TelaEdoc::Viagem, "Viagem", false},
        {"SELECT CODIGO_EMPRESA, ID_CTE, NUMERO_DOCUMENTO FROM KORVA_FIS.CTE"
         " WHERE CODIGO_EMPRESA IS NOT NULL ORDER BY CODIGO_EMPRESA, NUMERO_DOCUMENTO",
         TelaEdoc::CTe, "CT-e", true},
        {"SELECT CODIGO_EMPRESA, ID_MDFE, NUMERO_MDFE FROM KORVA_FIS.MDFE"
         " WHERE CODIGO_EMPRESA IS NOT NULL ORDER BY CODIGO_EMPRESA, NUMERO_MDFE",
         TelaEdoc::MDFe, "MDF-e", true},
        {"SELECT NF.CODIGO_EMPRESA, NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO FROM KORVA_MAT.NOTA_SAIDA NS"
         "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
         " WHERE NS.ESPECIE = 'NFSE' ORDER BY NF.CODIGO_EMPRESA, NF.NUMERO_DOCUMENTO",
         TelaEdoc::NFSe, "NFS-e", true},
    };
    std::vector<EntradaMenu> r;
    for (const auto& l : listas)
        (l.porEmpresa ? UmaPorEmpresa : UmaPorLinha)(loja, l.sql, l.tela, l.nome, r);
    std::map<int, std::string> telas;
    for (EntradaMenu& e : r) {
        auto it = telas.find(e.empresa);
        if (it == telas.end()) it = telas.emplace(e.empresa, NomeTela(loja, e.empresa)).first;
        e.titulo = "Empresa " + std::to_string(e.empresa) + " - " + e.titulo + " - " + it->second;
    }
    // Each register's NFC-e coupons, in the host's own window.
    auto st = loja.Prepare("SELECT CODIGO_EMPRESA, SEQUENCIAL_PDV, ID_CUPOM FROM KORVA_PDV.CUPOM"
                           " WHERE CODIGO_EMPRESA IS NOT NULL AND SEQUENCIAL_PDV IS NOT NULL AND TIPO_NOTA = 'NFCE'"
                           " ORDER BY CODIGO_EMPRESA, SEQUENCIAL_PDV, ID_CUPOM");
    st->Execute();
    while (st->Fetch()) {
        const int empresa = st->Value(0).AsInt();
        const double pdv = st->Value(1).AsFloat();
        if (r.empty() || r.back().tela != TelaEdoc::Cupons || r.back().empresa != empresa || r.back().pdv != pdv) {
            EntradaMenu e;
            e.empresa = empresa;
            e.tela = TelaEdoc::Cupons;
            e.pdv = pdv;
            e.titulo = "Empresa " + std::to_string(empresa) + " - PDV " + Texto(st->Value(1)) + " - Cupons NFC-e";
            r.push_back(e);
        }
        r.back().titulo += (r.back().documentos.empty() ? " " : ", ") + Texto(st->Value(2));
        r.back().documentos.push_back(st->Value(2).AsFloat());
    }
    return r;
}

void AbreEntrada(void* biblioteca, db::Connection& loja, const EntradaMenu& e) {
    if (e.tela == TelaEdoc::Cupons) {
        auto* tela = ui::Create<TelaCupons>(ui::Application, biblioteca, e.empresa, e.pdv);
        rtl::ScopeExit libera([tela] { tela->Free(); });
        tela->ShowModal();
        return;
    }
    using PorEmpresa = void (*)(int);
    using NFSe = void (*)(int, int);
    const int chave = Chave(e.tela);
    auto limpa = loja.Prepare("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :c");
    limpa->Bind("c", rtl::Variant(chave), db::FieldType::Integer);
    limpa->Execute();
    for (double id : e.documentos) {
        auto st = loja.Prepare("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:c, :n)");
        st->Bind("c", rtl::Variant(chave), db::FieldType::Integer);
        st->Bind("n", rtl::Variant(id), db::FieldType::Float);
        st->Execute();
    }
    switch (e.tela) {
        case TelaEdoc::Romaneio: Exportada<PorEmpresa>(biblioteca, "Ex_GerenciarRomaneio")(e.empresa); break;
        case TelaEdoc::Viagem: Exportada<PorEmpresa>(biblioteca, "Ex_GerenciarViagem")(e.empresa); break;
        case TelaEdoc::CTe: Exportada<PorEmpresa>(biblioteca, "Ex_GerenciarCTe")(e.empresa); break;
        case TelaEdoc::MDFe: Exportada<PorEmpresa>(biblioteca, "Ex_GerenciarMDFe")(e.empresa); break;
        case TelaEdoc::NFSe: Exportada<NFSe>(biblioteca, "Ex_GerenciarNFSe")(e.empresa, chave); break;
        case TelaEdoc::Cupons: break;
    }
}

MenuHost::MenuHost(ui::Component* owner, void* biblioteca, db::Connection& loja, std::function<void()> abreRegistro)
    : ui::Form(owner), biblioteca_(biblioteca), loja_(loja), entradas_(EntradasMenu(loja)) {
    Name = "MenuHost";
    Caption = "Korva - Menu";
    // Low on the right, over the register's empty rows, so that it leaves
    // the register's commands and filters in view.
    Position = ui::FormPosition::poDesigned;
    SetBounds(856, 520, 500, 200);
    auto cria = [this](auto* c, const char* nome, int l, int t, int w, int h) {
        c->Name = nome;
        c->Parent = this;
        c->SetBounds(l, t, w, h);
        return c;
    };
    btnNotasEntrada = cria(new ui::Button(this), "btnNotasEntrada", 12, 12, 180, 28);
    btnNotasEntrada->Caption = "&Notas de Entrada";
    btnNotasEntrada->OnClick = [abreRegistro](ui::Component*) { abreRegistro(); };
    auto* rotulo = cria(new ui::Label(this), "lblDocumentos", 12, 52, 456, 16);
    rotulo->Caption = "Romaneios, viagens, CT-e, MDF-e, NFS-e e cupons:";
    cbDocumentos = cria(new ui::ComboBox(this), "cbDocumentos", 12, 72, 456, 24);
    cbDocumentos->Style = ui::ComboBoxStyle::csDropDownList;
    cbDocumentos->DropDownCount = 20;
    for (const EntradaMenu& e : entradas_) cbDocumentos->Items.Add(e.titulo);
    if (!entradas_.empty()) cbDocumentos->ItemIndex = 0;
    btnAbrir = cria(new ui::Button(this), "btnAbrir", 372, 106, 96, 26);
    btnAbrir->Caption = "&Abrir";
    btnAbrir->OnClick = [this](ui::Component*) {
        const int i = cbDocumentos->ItemIndex();
        if (i < 0 || i >= static_cast<int>(entradas_.size())) {
            ui::ShowMessage("Escolha o documento a abrir.");
            return;
        }
        // A failure goes to the application's error box, as any click's.
        AbreEntrada(biblioteca_, loja_, entradas_[i]);
        // The screen closed: the menu comes back in front of the register
        // for the next entry.
        BringToFront();
    };
}

}  // namespace korva_host
