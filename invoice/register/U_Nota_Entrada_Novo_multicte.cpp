// The register's "Multi CTe" tab: the CT-e of the sales side's Multi-CTe
// integration become incoming invoices without any screen being shown. The
// mapping screen of the XML import's folder is driven through its fields and
// handlers, with the entry category, ledger account and cost object
// configured for Multi-CTe. Nothing is shown to the clerk while a row is
// imported: every problem lands in the row's error column CTE_LOG_ERROS.
// The tab reaches the register only through the RegistroMultiCTe it gives.
#include "invoice/register/U_Nota_Entrada_Novo_multicte.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/U_RegraImpostoEntrada.h"
#include "invoice/register/U_Nota_Entrada_Novo_fila_apoio.h"
#include "invoice/register/U_Nota_Entrada_Novo_importacao.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"
#include "platform/xml/xml.h"

namespace korva {

namespace {

const char* const kSQLParametroMultiCte =
    "SELECT /*PRG#1753*/ P.CODIGO_EMPRESA,\n"
    "       NVL(P.MULTICTE_CATEGORIA, 0) MULTICTE_CATEGORIA,\n"
    "       NVL(P.MULTICTE_COMP_CATEGORIA, 0) MULTICTE_COMP_CATEGORIA,\n"
    "       NVL(P.MULTICTE_CONTA_CONTABIL, 0) MULTICTE_CONTA_CONTABIL,\n"
    "       NVL(P.MULTICTE_OBJETO_CUSTO, 0) MULTICTE_OBJETO_CUSTO,\n"
    "       C.DESCRICAO DESCR_CONTA_CONTABIL_MC, NVL(C.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,\n"
    "       NVL(C.CONTA, 0) CONTA, O.DESCRICAO DESCR_OBJETO_CUSTO_MC\n"
    "  FROM KORVA_VEN.PARAMETROS P\n"
    "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL C ON C.CONTA = P.MULTICTE_CONTA_CONTABIL\n"
    "        AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA OR C.CODIGO_EMPRESA IN\n"
    "             (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))\n"
    "  LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = P.MULTICTE_OBJETO_CUSTO\n"
    " WHERE (P.CODIGO_EMPRESA = :CODIGO_EMPRESA OR P.CODIGO_EMPRESA IN\n"
    "        (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))\n"
    " ORDER BY DECODE(P.CODIGO_EMPRESA, :CODIGO_EMPRESA, 0, 1)";

const std::string kVerifique = "Verifique em: Parâmetros Módulo de Vendas -> Aba \"Multi CTe\" -> ";

// The batch runs unattended: a box a screen raises is answered without
// being shown (its safe answer: the default, else Cancel or No), and an
// error or warning it carries becomes the row's log; a form that wants a
// person is cancelled. Installed for one import, the earlier runner back after.
class ExecucaoDesassistida : public ui::ModalRunner {
public:
    explicit ExecucaoDesassistida(std::function<void(const std::string&)> registra)
        : registra_(std::move(registra)), anterior_(ui::Application->SetModalRunner(this)) {}
    ~ExecucaoDesassistida() override { ui::Application->SetModalRunner(anterior_); }
    ExecucaoDesassistida(const ExecucaoDesassistida&) = delete;
    ExecucaoDesassistida& operator=(const ExecucaoDesassistida&) = delete;

    void RunModal(ui::Form& form) override {
        registra_("A tela \"" + form.Caption() + "\" pediu uma resposta e foi cancelada.");
        form.ModalResult = ui::mrCancel;
        ui::Application->CheckModal();
        if (form.Modal() && form.Visible()) form.Close();
    }
    ui::ModalResult ShowMessage(const ui::MessageRequest& r) override {
        if (r.Kind == ui::MsgDlgType::mtError || r.Kind == ui::MsgDlgType::mtWarning) registra_(r.Text);
        if (r.Default != ui::mrNone) return r.Default;
        if (r.Buttons & ui::mbCancel) return ui::mrCancel;
        if (r.Buttons & ui::mbNo) return ui::mrNo;
        return ui::mrOk;
    }
    bool InputQuery(ui::InputRequest&) override { return false; }
    bool FileDialog(ui::FileRequest&) override { return false; }
    bool PrintDialog(ui::PrintRequest&) override { return false; }

private:
    std::function<void(const std::string&)> registra_;
    ui::ModalRunner* anterior_;
};

// The screen the batch drives goes with the import, however it ends.
struct TelaDoLote {
    TelaImportacaoXml* tela;
    ~TelaDoLote() {
        if (tela) tela->Formulario().Free();
    }
};

// The layout version of a CT-e's cteProc; empty for any other text (a GTV-e,
// a text that is no XML), which the current layout's checks then report.
std::string VersaoCTe(const std::string& texto) {
    try {
        const xml::Document doc = xml::Document::Parse(texto);
        return doc.Root().Name() == "cteProc" ? doc.Root().Attribute("versao") : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

std::string TextoCampo(db::Dataset& d, const char* campo) {
    const rtl::Variant v = d.FieldByName(campo).Value();
    return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

}  // namespace

// ---------------------------------------------------------------- the tab's controls

void CriaComandosMultiCTe(RegistroMultiCTe& r) {
    r.parametro->SQL.SetText(kSQLParametroMultiCte);
    ui::Button*& btnPosicinarInconcistencia = *r.btnPosicionar;
    ui::Button*& btnImportarMultiCTE = *r.btnImportar;
    btnPosicinarInconcistencia = desenho::Comando(r.dono, r.filtro, "btnPosicinarInconcistencia",
                                                  "Posicionar na Inconsistência", "", 300, 4, 170, 25);
    btnImportarMultiCTE =
        desenho::Comando(r.dono, r.filtro, "btnImportarMultiCTE", "Importar Multi CTe", "", 476, 4, 130, 25);
    btnPosicinarInconcistencia->OnClick = [r](ui::Component*) mutable { PosicionaInconsistenciaMultiCTe(r); };
    btnImportarMultiCTE->OnClick = [r](ui::Component*) mutable { ImportaMultiCTe(r); };
    r.grade->OnDblClick = [r](ui::Component*) mutable { PosicionaInconsistenciaMultiCTe(r); };

    ui::Panel*& pnlGerandoNota = *r.gerandoNota;
    pnlGerandoNota = new ui::Panel(r.dono);
    pnlGerandoNota->Parent = r.tela;
    pnlGerandoNota->Name = "pnlGerandoNota";
    pnlGerandoNota->Caption = "Aguarde, criando nota!";
    pnlGerandoNota->Color = ui::clWhite;
    pnlGerandoNota->Font.Style = ui::fsBold;
    pnlGerandoNota->SetBounds(0, 0, 300, 60);
    pnlGerandoNota->Visible = false;
}

// ---------------------------------------------------------------- the row's log

void GravaLogErroMultiCTe(RegistroMultiCTe& r, int FProtocoloIntegracao, const std::string& FMessage) {
    db::Query* Q_MultiCTE = r.multiCTe;
    const bool complementar = Q_MultiCTE->Active() && !Q_MultiCTE->IsEmpty() &&
                              rtl::UpperCase(TextoCampo(*Q_MultiCTE, "TIPO")) == "MULTICTE COMPLEMENTAR";
    fila::Executa(std::string(complementar ? "UPDATE KORVA_VEN.MULTICTE_COMPLEMENTAR" : "UPDATE KORVA_VEN.ITEM_MULTICTE") +
                      "   SET CTE_LOG_ERROS = :CTE_LOG_ERROS  WHERE PROTOCOLO_INTEGRACAO = :PROTOCOLO_INTEGRACAO ",
                  {{"CTE_LOG_ERROS", FMessage.empty() ? rtl::Null() : rtl::Variant(FMessage)},
                   {"PROTOCOLO_INTEGRACAO", rtl::Variant(FProtocoloIntegracao)}});
}

void NotificaErroMultiCTe(RegistroMultiCTe& r, const std::exception& E) {
    if (!r.multiCTe->Active() || r.multiCTe->IsEmpty()) return;
    GravaLogErroMultiCTe(r, r.multiCTe->FieldByName("PROTOCOLO_INTEGRACAO").AsInteger(), E.what());
}

// ---------------------------------------------------------------- import

void ImportaMultiCTe(RegistroMultiCTe& r) {
    db::Query* Q_MultiCTE = r.multiCTe;
    db::Query* Q_ParametroMultiCte = r.parametro;
    if (!Q_MultiCTE->Active() || Q_MultiCTE->IsEmpty()) return;
    const int protocolo = Q_MultiCTE->FieldByName("PROTOCOLO_INTEGRACAO").AsInteger();
    auto log = [&](const std::string& texto) { GravaLogErroMultiCTe(r, protocolo, texto); };
    auto atualiza = [&] { r.localiza(); };
    try {
        log("");
        if (!ImpostoEntradaAutomaticoAtivo()) {
            log("É necessário ativar as Regras de Imposto Automático para realizar a importação do Multi Cte");
            atualiza();
            return;
        }
        const rtl::Variant inicio = InicioImpostoEntradaAutomatico();
        if (std::floor(Q_MultiCTE->FieldByName("CTE_DATA_EMISSAO").AsDateTime()) < std::floor(inicio.AsDateTime())) {
            log("Data de Emissão é \"anterior\" a data de ativação das Regras de Imposto Automático");
            atualiza();
            return;
        }
        Q_ParametroMultiCte->Close();
        Q_ParametroMultiCte->ParamByName("CODIGO_EMPRESA").SetAsFloat(r.empresaDoRegistro());
        Q_ParametroMultiCte->Open();
        const bool complementar = rtl::UpperCase(TextoCampo(*Q_MultiCTE, "TIPO")) == "MULTICTE COMPLEMENTAR";
        auto numero = [&](const char* campo) {
            return Q_ParametroMultiCte->IsEmpty() ? 0.0 : Q_ParametroMultiCte->FieldByName(campo).AsFloat();
        };
        *r.idCategoria = numero(complementar ? "MULTICTE_COMP_CATEGORIA" : "MULTICTE_CATEGORIA");
        if (*r.idCategoria == 0) {
            log("Não foi configurado uma \"Categoria de Entrada\" para a importação do Multi Cte!\r" + kVerifique +
                "\"Categoria CTe\".");
            atualiza();
            return;
        }
        if (numero("CONTA") == 0) {
            log("Não foi configurado uma \"Conta Contábil\" para a importação do Multi Cte!\r" + kVerifique +
                "Distribuição Financeira -> \"Conta Contábil\".");
            atualiza();
            return;
        }
        if (numero("POSSUI_CENTRO_CUSTO") == 1 && numero("MULTICTE_OBJETO_CUSTO") == 0) {
            log("Não foi configurado um \"Objeto de Custo\" para a importação do Multi Cte!\r" + kVerifique +
                "Distribuição Financeira -> \"Objeto de Custo\".");
            atualiza();
            return;
        }
        ui::Panel* pnlGerandoNota = *r.gerandoNota;
        pnlGerandoNota->SetBounds((r.tela->Width() - pnlGerandoNota->Width()) / 2,
                                  (r.tela->Height() - pnlGerandoNota->Height()) / 2, pnlGerandoNota->Width(),
                                  pnlGerandoNota->Height());
        pnlGerandoNota->Visible = true;
        // The panel shows before the import blocks the thread.
        ui::Application->ProcessMessages();
        struct Esconde {
            ui::Panel* p;
            ~Esconde() { p->Visible = false; }
        } esconde{pnlGerandoNota};
        ImportaCTeMultiCTe(r, rtl::Variant(r.empresaDoRegistro()), TextoCampo(*Q_MultiCTE, "CTE_CHAVE_ACESSO"));
    } catch (const std::exception& e) {
        log(e.what());
    }
    atualiza();
}

void ImportaCTeMultiCTe(RegistroMultiCTe& r, const rtl::Variant& CodigoEmpresa, const std::string& Chave) {
    db::Query* Q_MultiCTE = r.multiCTe;
    db::Query* Q_ParametrosEDoc = r.parametrosEDoc;
    db::Query* Q_ParametroMultiCte = r.parametro;
    const int protocolo = Q_MultiCTE->FieldByName("PROTOCOLO_INTEGRACAO").AsInteger();
    auto log = [&](const std::string& texto) { GravaLogErroMultiCTe(r, protocolo, texto); };
    Q_ParametrosEDoc->Close();
    Q_ParametrosEDoc->ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa.AsFloat());
    Q_ParametrosEDoc->Open();
    *r.codEmpresa = CodigoEmpresa.AsFloat();
    const std::string uf = Q_ParametrosEDoc->IsEmpty() ? std::string() : TextoCampo(*Q_ParametrosEDoc, "UF");

    const rtl::Variant texto = Q_MultiCTE->FieldByName("CTE_XML").Value();
    if (texto.IsNullOrEmpty()) {
        log("Erro ao importar XML do CTe: Chave de Acesso: " + Chave + " não encontrada!");
        return;
    }
    const std::vector<std::string> xml{texto.AsString()};
    *r.idRetornoImportacao = Q_MultiCTE->FieldByName("ID_MDECONSULTARETORNO").Value();
    const rtl::TDateTime emissao = Q_MultiCTE->FieldByName("CTE_DATA_EMISSAO").AsDateTime();
    auto campo = [&](const char* nome) {
        return Q_ParametroMultiCte->IsEmpty() ? rtl::Null() : Q_ParametroMultiCte->FieldByName(nome).Value();
    };
    // The screen driven as its show, dates, category and save would be by a clerk.
    auto conduz = [&](TelaImportacaoXml& tela) {
        tela.CodigoEmpresa = CodigoEmpresa.AsFloat();
        tela.UfEmpresa = uf;
        tela.nChaveAcesso = Chave;
        tela.nEspecie = "CTE";
        vImportacaoMultiCte = true;
        tela.CarregaXML(xml.front());
        tela.ExecutaWS("CTE");
        tela.CarregaComoExibida();
        tela.DefineDatas(emissao, emissao);
        tela.DefineCategoria(rtl::FormatFloat("0", *r.idCategoria));
        tela.edt_CategoriaEntradaExit(r.dono);
        tela.MultiCte_CONTA = campo("CONTA").IsNullOrEmpty() ? 0 : campo("CONTA").AsFloat();
        tela.MultiCte_OBJETO_CUSTO =
            campo("MULTICTE_OBJETO_CUSTO").IsNullOrEmpty() ? 0 : campo("MULTICTE_OBJETO_CUSTO").AsFloat();
        tela.MultiCte_DESCR_CONTA_CONTABIL_MC =
            campo("DESCR_CONTA_CONTABIL_MC").IsNullOrEmpty() ? "" : campo("DESCR_CONTA_CONTABIL_MC").AsString();
        tela.MultiCte_DESCR_OBJETO_CUSTO_MC =
            campo("DESCR_OBJETO_CUSTO_MC").IsNullOrEmpty() ? "" : campo("DESCR_OBJETO_CUSTO_MC").AsString();
        tela.B_GravaClick(r.dono);
    };

    // CT-e of the earlier layouts go to the screen of theirs: "1.04" and "2.0"
    // to the first generation, any other but "3.00" and "4.00" to the second.
    const std::string versao = VersaoCTe(xml.front());
    if (!versao.empty() && versao != "3.00" && versao != "4.00") {
        const LayoutXmlAnterior layout =
            versao == "1.04" || versao == "2.0" ? LayoutXmlAnterior::Primeiro : LayoutXmlAnterior::Intermediario;
        ui::ExceptionHandlerScope tratador([&r](ui::Component*, const std::exception& e) { NotificaErroMultiCTe(r, e); });
        ExecucaoDesassistida desassistida(log);
        try {
            TelaDoLote lote{NovaTelaImportacaoXml(layout, versao, r.dono)};
            conduz(*lote.tela);
        } catch (const std::exception& e) {
            log("Erro ao importar XML: " + std::string(e.what()) + " - Chave de Acesso: " + Chave);
        }
        return;
    }

    try {
        r.preparaImportacao(xml, "CTE");
    } catch (const std::exception& e) {
        LiberaTelaImportacaoXml();
        log("Erro ao importar XML: " + std::string(e.what()) + " - Chave de Acesso: " + Chave);
        return;
    }
    // The prepared screen only proved the document readable.
    LiberaTelaImportacaoXml();
    std::string versaoValidada;
    r.validaTipoXml(xml, "CTE", versaoValidada);

    ui::ExceptionHandlerScope tratador([&r](ui::Component*, const std::exception& e) { NotificaErroMultiCTe(r, e); });
    ExecucaoDesassistida desassistida(log);
    // CT-e 3.00 and 4.00 both go to the current screen, which reads both layouts.
    TelaDoLote lote{NovaTelaImportacaoXml(r.dono)};
    conduz(*lote.tela);
}

// ---------------------------------------------------------------- positioning

void PosicionaInconsistenciaMultiCTe(RegistroMultiCTe& r) {
    db::Query* Q_MultiCTE = r.multiCTe;
    if (!Q_MultiCTE->Active() || Q_MultiCTE->IsEmpty()) return;
    const int campo = r.campo->ItemIndex(), operador = r.operador->ItemIndex();
    const std::string texto = r.pesquisa->Text();
    struct Restaura {
        RegistroMultiCTe& r;
        int campo, operador;
        std::string texto;
        ~Restaura() {
            r.campo->ItemIndex = campo;
            r.operador->ItemIndex = operador;
            r.pesquisa->Text = texto;
        }
    } restaura{r, campo, operador, texto};
    const std::string chave = TextoCampo(*Q_MultiCTE, "CTE_CHAVE_ACESSO");
    const bool semNota = Q_MultiCTE->FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value().IsNullOrEmpty();
    const std::string situacao = TextoCampo(*Q_MultiCTE, "SITUACAO_NOTA_ENTRADA");
    r.campo->ItemIndex = 1;
    r.operador->ItemIndex = 3;
    r.pesquisa->Text = chave;
    if (semNota) {
        r.mostraAba(false);
        r.localiza();
        return;
    }
    r.mostraAba(true);
    r.localiza();
    if ((situacao == "A" || situacao == "D") && r.notaEntrada->Active() && !r.notaEntrada->IsEmpty()) r.alteraNota();
}

}  // namespace korva
