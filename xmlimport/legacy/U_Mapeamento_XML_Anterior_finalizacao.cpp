// The end of the earlier layouts' save: the listed purchase orders linked,
// one payable per instalment with its cost and approval, the related
// documents, the stored XML, the items' unit cost, then the commit and the
// hand-over of the new invoice to the register and its editor; and the
// screen's viewers (DANFE, entry-tax rules, the day's divergence report).
#include <string>

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_gravacao.h"
#include "xmlimport/legacy/U_Mapeamento_XML_Anterior.h"

namespace korva {

// ---------------------------------------------------------------- step 12: the purchase orders

void TF_Mapeamento_XML_Anterior::GravaOrdensCompra() {
    if (rtl::Trim(Memo_OrdemCompra->Lines.Text()).empty()) return;
    mapeamento_xml::Parametros binds;
    const std::string ordens = ListaOrdensMemo(binds);
    if (ordens.empty()) return;
    db::Query q("Data_Base");
    q.SQL.SetText("SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM KORVA_MAT.ORDEM_COMPRA\n"
                  " WHERE ANO_ORDEM_COMPRA || '/' || NUMERO_ORDEM_COMPRA" +
                  ordens + "\n ORDER BY ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA");
    for (const auto& [nome, valor] : binds) q.ParamByName(nome).SetValue(valor);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        gravacao::EntregaOrdemCompra(rtl::Variant(SequencialNota), gravacao::Valor(q, "ANO_ORDEM_COMPRA"),
                                     gravacao::Valor(q, "NUMERO_ORDEM_COMPRA"), edt_Data->Date());
}

// ---------------------------------------------------------------- step 13: the payables

void TF_Mapeamento_XML_Anterior::GravaTitulosNota() {
    db::MemTable& t = *RxMTitulos;
    if (t.IsEmpty()) return;
    const rtl::Variant nota(SequencialNota);
    const rtl::Variant local = [&] {
        const rtl::Variant v = ValorConsulta(
            "SELECT NVL((SELECT MIN(L.CODIGO_EMPRESA_LOCAL) FROM KORVA_FIN.PARAMETRO_LOCAL_COBRANCA L\n"
            "             WHERE L.USUARIO = TRIM(USER) AND L.CODIGO_EMPRESA = :E),\n"
            "           (SELECT MIN(P.CODIGO_EMPRESA_LOCAL_TIT_PAGAR) FROM KORVA_FIN.PARAMETROS P\n"
            "             WHERE P.CODIGO_EMPRESA = :E)) CODIGO_EMPRESA_LOCAL FROM DUAL",
            {{"E", rtl::Variant(CodigoEmpresa)}});
        return v.IsNullOrEmpty() ? rtl::Variant(CodigoEmpresa) : v;
    }();
    const rtl::Variant especie = ValorConsulta(
        "SELECT SEQUENCIAL_ESPECIE_DEFAULT FROM KORVA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :E",
        {{"E", rtl::Variant(CodigoEmpresa)}});
    // In due-date order, numbered from 1.
    t.SortOnFields("DataVencimento");
    int posicao = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        ++posicao;
        const double fornecedor = gravacao::Numero(t, "Fornecedor");
        const rtl::Variant entidade = BuscaValorCampo("KORVA_MAT.FORNECEDOR", "id_entidade", "codigo_fornecedor", "",
                                                      rtl::Variant(rtl::FloatToStr(fornecedor)));
        if (EntidadeAtiva(entidade.IsNullOrEmpty() ? 0 : entidade.AsFloat()) == 0) {
            const std::string texto =
                "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
            if (vImportacaoMultiCte) throw rtl::Exception(texto);
            ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK);
            rtl::Abort();
        }
        const rtl::Variant titulo(ProximoSequencial("KORVA_FIN.SQ_TITULO_PAGAR"));
        const rtl::Variant vencimento = gravacao::Valor(t, "DataVencimento");
        gravacao::InsereTituloNota(
            {titulo, rtl::Variant(fornecedor), rtl::Variant::FromDateTime(rtl::DateOf(edt_Data->Date())),
             vencimento.IsNullOrEmpty() ? rtl::Null() : rtl::Variant::FromDateTime(rtl::DateOf(vencimento.AsDateTime())),
             rtl::Variant(rtl::BankersRoundTo(gravacao::Numero(t, "Valor"), -2)),
             rtl::Variant(NumeroNota + "-" + std::to_string(posicao)), especie, rtl::Variant(CodigoEmpresa), nota, local});
        const bool aprovado = gravacao::Texto(t, "Aprovado") == "1";
        gravacao::GeraCustoTitulo(nota, titulo, aprovado);
    }
}

// ---------------------------------------------------------------- step 14: the side records

void TF_Mapeamento_XML_Anterior::gravaDocumentosRelacionados(double Nota) {
    if (gravacao::Numero(*q_CategoriaEntrada, "RELACIONAR_DOCUMENTOS") != 1) return;
    db::MemTable& d = *RxMemoryDocRelacionados;
    for (d.First(); !d.Eof(); d.Next()) {
        gravacao::Colunas c = {{"ID_NOTA_ENTRADA_DOCUMENTOS", rtl::Variant(ProximoSequencial("korva_mat.sq_nota_entrada_documentos"))},
                     {"SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(Nota)}};
        const std::string chave = gravacao::Texto(d, "chaveacesso");
        const std::string modelo = gravacao::Texto(d, "Mod");
        if (!chave.empty()) {
            Q_BuscaNfe->Close();
            Q_BuscaNfe->ParamByName("CHAVE_ACESSO").SetAsString(chave);
            // The first generation looks the key up for the company its CFOP lists are read for.
            Q_BuscaNfe->ParamByName("CODIGO_EMPRESA").SetAsFloat(Intermediaria() ? CodigoEmpresa : EmpresaCfop());
            Q_BuscaNfe->Open();
            if (Q_BuscaNfe->IsEmpty()) {
                c.push_back({"TIPO", rtl::Variant("I")});
            } else {
                // The last invoice found decides.
                rtl::Variant entrada, saida;
                std::string tipo;
                for (Q_BuscaNfe->First(); !Q_BuscaNfe->Eof(); Q_BuscaNfe->Next()) {
                    const bool propria = gravacao::Numero(*Q_BuscaNfe, "TIPO_DOCUMENTO") == 1;
                    tipo = propria ? "S" : "E";
                    (propria ? saida : entrada) = gravacao::Valor(*Q_BuscaNfe, "SEQUENCIAL_NOTA");
                    (propria ? entrada : saida) = rtl::Null();
                }
                c.push_back({"ESPECIE", rtl::Variant("NFE")});
                c.push_back({"CHAVE_ACESSO", rtl::Variant(chave)});
                c.push_back({"TIPO", rtl::Variant(tipo)});
                c.push_back({"NOTA_ENTRADA_RELACIONADA", entrada});
                c.push_back({"NOTA_SAIDA_RELACIONADA", saida});
            }
        } else if (modelo == "1" || modelo == "01" || modelo == "4" || modelo == "04") {
            c.push_back({"ESPECIE", rtl::Variant(modelo == "1" || modelo == "01" ? "NF" : "NFP")});
            const std::string valor = gravacao::Texto(d, "Valor");
            const rtl::TDateTime emissao = rtl::StrToDateDef(gravacao::Texto(d, "DataEmissao"), 0);
            db::Query q("Data_Base");
            q.SQL.SetText(std::string("SELECT N.ID_NOTA_FISCAL_PRODUTOR FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR N\n"
                                      " WHERE TRUNC(N.DATA_EMISSAO) = :EMISSAO AND N.ESPECIE = :ESPECIE\n"
                                      "   AND N.NUMERO = :NOTA AND N.SERIE = :SERIE\n"
                                      "   AND N.CHAVE_ACESSO IS NULL") +
                          (valor != "0" ? "\n   AND N.VALOR_TOTAL = :VALOR" : "") +
                          "\n ORDER BY N.ID_NOTA_FISCAL_PRODUTOR");
            q.ParamByName("EMISSAO").SetValue(rtl::Variant::FromDateTime(emissao));
            q.ParamByName("ESPECIE").SetAsString(gravacao::Texto(d, "especie"));
            q.ParamByName("NOTA").SetAsString(gravacao::Texto(d, "Nota"));
            q.ParamByName("SERIE").SetAsString(gravacao::Texto(d, "serie"));
            if (valor != "0") q.ParamByName("VALOR").SetAsFloat(gravacao::ValorDocumento(valor));
            q.Open();
            rtl::Variant produtor;
            for (q.First(); !q.Eof(); q.Next()) produtor = gravacao::Valor(q, "ID_NOTA_FISCAL_PRODUTOR");
            if (!produtor.IsNullOrEmpty()) {
                c.push_back({"ID_NOTA_FISCAL_PRODUTOR", produtor});
                c.push_back({"TIPO", rtl::Variant("R")});
            } else {
                c.push_back({"TIPO", rtl::Variant("I")});
                c.push_back({"SERIE", rtl::Variant(gravacao::Texto(d, "serie"))});
                c.push_back({"NUMERO_DOCUMENTO", gravacao::Valor(d, "Nota")});
                c.push_back({"DATA_EMISSAO", rtl::Variant(gravacao::Texto(d, "DataEmissao"))});
            }
        }
        InsereLinha("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS", c);
    }
}

void TF_Mapeamento_XML_Anterior::gravaArquivoXML(double Nota) {
    // The document is kept whole, whatever its length: it is the fiscal record.
    ExecutaComando("UPDATE KORVA_MAT.NOTA_ENTRADA SET ARQUIVO_XML = :ARQUIVO WHERE SEQUENCIAL_NOTA_ENTRADA = :N",
                   {{"ARQUIVO", rtl::Variant(TextoXML)}, {"N", rtl::Variant(Nota)}});
}

void TF_Mapeamento_XML_Anterior::atualizaDadosCustoMedioUnitario(double Nota) {
    if (!geraCustoMedio) return;
    TF_Nota_Entrada_Novo* registro = F_Nota_Entrada_Novo;
    TF_Nota_Entrada_Detalhe_Novo* editor = F_Nota_Entrada_Detalhe_Novo;
    TF_Nota_Entrada_Detalhe_Item_Novo* itemEditor = F_Nota_Entrada_Detalhe_Item_Novo;
    if (!registro || !editor || !itemEditor) return;
    // The unit cost reads the invoice's category and party from the row the editor holds: the new one.
    gravacao::AbreNotaNoRegistro(*registro->Q_Nota_Entrada, CodigoEmpresa, Nota);
    editor->MainTable = registro->Q_Nota_Entrada;
    db::Query& itens = *editor->Q_Item_Entrada;
    itens.Close();
    itens.ParamByName("sequencial_nota_entrada").SetAsFloat(Nota);
    itens.Open();
    editor->solicita_boletim_ocorrencia = 0;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        itemEditor->MainTable = &itens;
        itens.Edit();
        itemEditor->Valor_Unitario(this);
        itens.Post();
    }
    if (itens.CachedUpdates && itens.UpdatesPending()) {
        itens.ApplyUpdates();
        itens.CommitUpdates();
    }
}

void TF_Mapeamento_XML_Anterior::preparaEditorNotaImportada(double Nota) {
    TF_Nota_Entrada_Novo* registro = F_Nota_Entrada_Novo;
    TF_Nota_Entrada_Detalhe_Novo* editor = F_Nota_Entrada_Detalhe_Novo;
    if (registro) {
        gravacao::AbreNotaNoRegistro(*registro->Q_Nota_Entrada, CodigoEmpresa, Nota);
        if (editor) editor->MainTable = registro->Q_Nota_Entrada;
    }
    if (editor) {
        db::Query& itens = *editor->Q_Item_Entrada;
        itens.Close();
        itens.ParamByName("sequencial_nota_entrada").SetAsFloat(Nota);
        itens.Open();
        editor->solicita_boletim_ocorrencia = 0;
        editor->SequenceNotaEntradaImportacao = Nota;
        if (registro && !registro->Q_Nota_Entrada->IsEmpty())
            editor->HabilitaFornecedorOuCliente(
                static_cast<int>(gravacao::Numero(*registro->Q_Nota_Entrada, "DEVOLUCAO")) == 1 ? 1 : 0);
    }
    vImportacaoSilenciosa = true;
    if (pnlGerandoNota && pnlGerandoNota->Visible()) ui::Application->ProcessMessages();
}

// ---------------------------------------------------------------- after the commit

void TF_Mapeamento_XML_Anterior::ConcluiImportacao(bool aplicacaoDireta) {
    const bool lote = vImportacaoMultiCte;
    // The silent-import switch never outlives the save, whatever happens below.
    rtl::ScopeExit limpa([] { vImportacaoSilenciosa = false; });
    if (!Intermediaria()) {
        if (!lote) {
            ui::Application->MessageBox("Dados Importados com sucesso.", "Informação", ui::MB_OK | ui::MB_ICONINFORMATION);
            if (aplicacaoDireta)
                ui::Application->MessageBox("No documento importado existem itens de aplicação direta.\r"
                                            "Antes de fechar esta nota de entrada deverá ser informado a distribuição de "
                                            "custos do item.",
                                            "Importação XML", ui::MB_OK | ui::MB_ICONINFORMATION);
        }
        ModalResult.Set(ui::mrOk);
        return;
    }
    {
        // The waiting panel is hidden on every way out.
        rtl::ScopeExit esconde([this] { pnlGerandoNota->Visible = false; });
        if (!lote) {
            pnlGerandoNota->Left = 400;
            pnlGerandoNota->Top = 264;
            pnlGerandoNota->Visible = true;
            ui::Application->ProcessMessages();
        }
        preparaEditorNotaImportada(SequencialNota);
    }
    // The batch imports unattended: no box waits for a clerk, no editor holds it.
    if (!lote) {
        ui::Application->MessageBox("Documento " + NumeroNota + " - Dados Importados com sucesso.", "Informação",
                                    ui::MB_OK | ui::MB_ICONINFORMATION);
        if (F_Nota_Entrada_Novo) F_Nota_Entrada_Novo->B_AlteraClick(this);
    }
    ModalResult.Set(ui::mrOk);
}

// ---------------------------------------------------------------- viewers

void TF_Mapeamento_XML_Anterior::btnPreviewClick(ui::Component*) {
    mapeamento_xml::VisualizaDanfe(nChaveAcesso, CodigoEmpresa, 32u * 1024 * 1024);
}

void TF_Mapeamento_XML_Anterior::btnVisualizaRegrasImpostosClick(ui::Component*) {
    db::MemTable& d = *RxMemoryData;
    if (d.IsEmpty() || !F_Nota_Entrada_Detalhe_Item_RegrasImposto) return;
    F_Nota_Entrada_Detalhe_Item_RegrasImposto->ChamaTela(gravacao::Numero(d, "id_parametro_imp_ent_PISCOFINS"),
                                                        gravacao::Numero(d, "id_parametro_imp_ent_IPI"),
                                                        gravacao::Numero(d, "id_parametro_imp_ent_ICMS"));
}

void TF_Mapeamento_XML_Anterior::B_NovoClick(ui::Component*) { Divergencias->Mostra(CodigoEmpresa); }

}  // namespace korva
