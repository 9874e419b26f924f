// The records the save links to the new invoice (animal orders, occurrence
// reports, cost distribution and trip expenses, delivered orders, payables
// and advances, related documents, box quantities, the document's XML), all
// inside the save's transaction; and what follows the commit: the invoice
// closed through the editor, the recipient's confirmation of an NF-e, the
// result and the editor opened on the new invoice.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_gravacao.h"

namespace korva {

bool vFalhaFechamentoImportacao = false;

using namespace gravacao;

namespace {

bool Vazio(const rtl::Variant& v) { return v.IsNullOrEmpty() || (v.IsNumeric() && v.AsFloat() == 0); }

}  // namespace

// ---------------------------------------------------------------- steps 14 and 15

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaVinculosAnteriores() {
    const rtl::Variant nota(SequencialNotaImportada);
    if (ordem_compra_animais == 1 && !RxMemoryOcAnimais->IsEmpty()) {
        db::MemTable& o = *RxMemoryOcAnimais;
        try {
            for (o.First(); !o.Eof(); o.Next())
                ExecutaComando("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO,\n"
                        "       SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO)\n"
                        "VALUES (KORVA_MAT.SQ_NOTA_ENTRADA_ORD_COMP_GADO.NEXTVAL, :N, :O)",
                        {{"N", nota}, {"O", Valor(o, "ID_ORDEM_COMPRA_GADO")}});
        } catch (const std::exception&) {
            throw rtl::Exception(NumeroNota +
                                 " - Operação não realizada! Problemas ao adicionar o Ordem de Compra de Animais!");
        }
    }
    if (solicita_boletim_ocorrencia == 1 && !RxMemoryBO->IsEmpty()) {
        db::MemTable& b = *RxMemoryBO;
        const bool marcaNota = Numero(*q_CategoriaEntrada, "IMPRIME_NOTA_DEVOLUCAO") == 0;
        const std::string condicao = " WHERE ID_BOLETIM_OCORRENCIA_DEV = :B AND NVL(OPERACAO, ' ') <> 'R'";
        bool semRegra = false;
        try {
            for (b.First(); !b.Eof(); b.Next())
                ExecutaComando(std::string("UPDATE KORVA_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = :N") +
                            (marcaNota ? ", NOTA_ENTRADA = 1" : "") + condicao,
                        {{"N", nota}, {"B", Valor(b, "ID_BOLETIM_OCORRENCIA_DEV")}});
            if (cxDB_RegraFinanceira->Visible()) {
                cxDB_RegraFinanceira->Enabled = true;
                // A sales order paid by card is refunded, whatever was chosen.
                const bool cartao =
                    !ValorConsulta("SELECT 1 FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
                              "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO\n"
                              "  JOIN KORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
                              " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :N AND E.TIPO = 'CT'",
                              {{"N", nota}})
                         .IsNullOrEmpty();
                if (cartao) {
                    cxDB_RegraFinanceira->ItemIndex = 0;
                    cxDB_RegraFinanceira->Enabled = false;
                }
                // The rule is the invoice's: one must be chosen, and the choice is written.
                semRegra = cxDB_RegraFinanceira->ItemIndex() < 0;
                if (semRegra) throw rtl::Exception("A Regra Financeira deve ser informada.");
                ExecutaComando("UPDATE KORVA_MAT.NOTA_ENTRADA SET REGRA_FINANCEIRA_DEVOLUCAO = :R WHERE SEQUENCIAL_NOTA_ENTRADA = :N",
                        {{"R", rtl::Variant(cxDB_RegraFinanceira->ItemIndex() == 0 ? "R" : "C")}, {"N", nota}});
            }
        } catch (const std::exception&) {
            if (b.Active() && !b.IsEmpty()) {
                try {
                    ExecutaComando(std::string("UPDATE KORVA_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = NULL") +
                                (marcaNota ? ", NOTA_ENTRADA = 0" : "") + condicao,
                            {{"B", Valor(b, "ID_BOLETIM_OCORRENCIA_DEV")}});
                } catch (const std::exception&) {
                    // The rollback of the save takes the link back anyway.
                }
            }
            // The clerk must be told what to choose, not that the report failed.
            if (semRegra) throw rtl::Exception(NumeroNota + " - Operação não realizada! A Regra Financeira deve ser informada.");
            throw rtl::Exception(NumeroNota + " - Operação não realizada! Problemas ao adicionar o B.O.!");
        }
    }
}

// ---------------------------------------------------------------- steps 19 to 23

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaVinculosPosteriores() {
    const rtl::Variant nota(SequencialNotaImportada);
    GravaDistribuicaoNota();

    // 20: the delivered orders named in the memo.
    if (!rtl::Trim(Memo_OrdemCompra->Lines.Text()).empty()) {
        Parametros binds;
        const std::string lista = ListaOrdens(binds);
        db::Query q("Data_Base");
        q.SQL.SetText("SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM KORVA_MAT.ORDEM_COMPRA\n"
                      " WHERE ANO_ORDEM_COMPRA || '/' || NUMERO_ORDEM_COMPRA IN (" + lista + ")\n"
                      " ORDER BY ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA");
        LigaParametros(q, binds);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            EntregaOrdemCompra(nota, Valor(q, "ANO_ORDEM_COMPRA"), Valor(q, "NUMERO_ORDEM_COMPRA"), edt_Data->Date());
    }

    GravaTitulosNota();
    GravaDocumentosReferenciados(SequencialNotaImportada);

    // 23: the box quantities of transfer orders, for every save.
    ExecutaComando("BEGIN\n"
            "  BEGIN\n"
            "    KORVA_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA(p_sequencial_nota_entrada => :N);\n"
            "  END;\n"
            "END;",
            {{"N", nota}});

    // The document itself, whole, with the invoice and in its transaction.
    // Its text copied once into its bind (a list written out would copy it twice).
    Binds documento;
    documento.emplace_back("ARQUIVO", rtl::Variant(TextoXML));
    documento.emplace_back("N", nota);
    ExecutaComando("UPDATE KORVA_MAT.NOTA_ENTRADA SET ARQUIVO_XML = :ARQUIVO WHERE SEQUENCIAL_NOTA_ENTRADA = :N",
                   std::move(documento));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaDistribuicaoNota() {
    db::MemTable& d = *RxMDistribuicaoCusto;
    d.SetFiltered(false);
    const bool viagens = Numero(*q_CategoriaEntrada, "UTILIZA_DESPESA_VIAGEM") == 1;
    for (d.First(); !d.Eof(); d.Next()) {
        const double id = ProximoSequencial("KORVA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA");
        const double material = ConverteTextoValor(Texto(d, "ProdutoPara"), 0);
        const double almoxarifado = Numero(d, "CodigoAlmoxarifado") != 0 ? Numero(d, "CodigoAlmoxarifado") : UltimoAlmoxarifado;
        const std::string objeto = Texto(d, "CodigoObjetoCusto");
        const rtl::Variant empenho = d.FieldByName("CODIGO_EMPENHO").IsNull() ? Valor(d, "CodigoContaContabil")
                                                                               : Valor(d, "CODIGO_EMPENHO");
        const bool viagem = viagens && !Vazio(Valor(d, "ID_VIAGEM"));
        // The line belongs to the invoice's item of its material.
        const rtl::Variant item = ValorConsulta(
            "SELECT MIN(SEQUENCIAL_ITEM_ENTRADA) FROM KORVA_MAT.ITEM_ENTRADA\n"
            " WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND CODIGO_MATERIAL = :M",
            {{"N", rtl::Variant(SequencialNotaImportada)}, {"M", rtl::Variant(material)}});
        InsereLinha("KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
               {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", rtl::Variant(id)},
                {"SEQUENCIAL_ITEM_ENTRADA", item},
                {"CODIGO_MATERIAL", rtl::Variant(material)},
                {"CODIGO_ALMOXARIFADO", rtl::Variant(almoxarifado)},
                {"SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(SequencialNotaImportada)},
                {"CODIGO_OBJETO_CUSTO", NumeroOuNulo(ConverteTextoValor(objeto, 0), ConverteTextoValor(objeto, 0) == 0)},
                {"CODIGO_EMPENHO", empenho},
                {"ID_BEM", Valor(d, "ID_BEM")},
                {"VALOR", Valor(d, "Valor")},
                {"ID_VIAGEM", viagem ? Valor(d, "ID_VIAGEM") : rtl::Null()}});
        if (!viagem) continue;
        const Binds despesa = {
            {"ID_VIAGEM", Valor(d, "ID_VIAGEM")},
            {"ID_OBJETO", rtl::Variant(id)},
            {"ID_BEM", Valor(d, "ID_BEM")},
            {"FORNECEDOR", rtl::Variant(codigo_fornecedor)},
            {"OBJETO", objeto.empty() ? rtl::Null() : rtl::Variant(ConverteTextoValor(objeto, 0))},
            {"CONTA", Valor(d, "CodigoCC")},
            {"VALOR", Valor(d, "Valor")},
            {"QUANTIDADE", Valor(d, "QUANTIDADE_OS_MANUTENCAO")},
            {"ADIANTAMENTO", rtl::Variant(Numero(d, "VIAGEM_DESCONTAR_ADIANTAMENTO"))},
            {"COMISSAO", rtl::Variant(Numero(d, "VIAGEM_DESCONTAR_COMISSAO"))},
        };
        ExecutaComando("BEGIN\n"
                "  UPDATE KORVA_FIS.CTE_VIAGEM_DESPESA\n"
                "     SET DESCONTA_ADIANTAMENTO = :ADIANTAMENTO, VALOR = :VALOR, CODIGO_EMPENHO = :CONTA,\n"
                "         CODIGO_OBJETO_CUSTO = :OBJETO, CODIGO_FORNECEDOR = :FORNECEDOR, ID_BEM = :ID_BEM,\n"
                "         QUANTIDADE = :QUANTIDADE, DEDUZIR_COMISSAO_MOTORISTA = :COMISSAO\n"
                "   WHERE ID_CTE_VIAGEM = :ID_VIAGEM AND ID_OBJETO_CUSTO_ITEM_ENTRADA = :ID_OBJETO AND ORIGEM = 'CI';\n"
                "  IF SQL%ROWCOUNT = 0 THEN\n"
                "    INSERT INTO KORVA_FIS.CTE_VIAGEM_DESPESA (ID_CTE_VIAGEM_DESPESA, ID_CTE_VIAGEM,\n"
                "           ID_OBJETO_CUSTO_ITEM_ENTRADA, DESCONTA_ADIANTAMENTO, VALOR, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO,\n"
                "           CODIGO_FORNECEDOR, ID_BEM, QUANTIDADE, DEDUZIR_COMISSAO_MOTORISTA, ORIGEM)\n"
                "    VALUES (KORVA_FIS.SQ_CTE_VIAGEM_DESPESA.NEXTVAL, :ID_VIAGEM, :ID_OBJETO, :ADIANTAMENTO, :VALOR, :CONTA,\n"
                "           :OBJETO, :FORNECEDOR, :ID_BEM, :QUANTIDADE, :COMISSAO, 'CI');\n"
                "  END IF;\n"
                "END;",
                despesa);
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaTitulosNota() {
    db::MemTable& t = *RxMTitulos;
    if (t.IsEmpty()) return;
    const rtl::Variant nota(SequencialNotaImportada);
    const rtl::Variant local = [&] {
        const rtl::Variant v = ValorConsulta("SELECT CODIGO_EMPRESA_LOCAL FROM KORVA_FIN.PARAMETRO_LOCAL_COBRANCA\n"
                                        " WHERE USUARIO = TRIM(USER) AND CODIGO_EMPRESA = :E",
                                        {{"E", rtl::Variant(CodigoEmpresa)}});
        return v.IsNullOrEmpty() ? rtl::Variant(CodigoEmpresa) : v;
    }();
    const std::string usuario = rtl::UpperCase(rtl::Trim(UsuarioBanco()));
    auto permitida = [&](const rtl::Variant& especie) {
        return !especie.IsNullOrEmpty() &&
               !ValorConsulta("SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO = :S AND UPPER(TRIM(USUARIO)) = :U",
                         {{"S", especie}, {"U", rtl::Variant(usuario)}})
                    .IsNullOrEmpty();
    };
    t.SortOnFields("DataVencimento");
    int posicao = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        ++posicao;
        const double fornecedor = Numero(t, "Fornecedor");
        const rtl::Variant entidade = BuscaValorCampo("KORVA_MAT.FORNECEDOR", "id_entidade", "codigo_fornecedor", "",
                                                      rtl::Variant(rtl::FloatToStr(fornecedor)));
        if (EntidadeAtiva(entidade.IsNullOrEmpty() ? 0 : entidade.AsFloat()) == 0)
            throw rtl::Exception(NumeroNota +
                                 " - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro "
                                 "de Entidades! ");
        rtl::Variant titulo;
        if (Numero(t, "Adiantamento") == 1) {
            // The advance is the supplier's own payable: it joins the invoice.
            titulo = Valor(t, "SequencialTitulo");
            ExecutaComando("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :N WHERE SEQUENCIAL_TITULO_PAGAR = :T",
                    {{"N", nota}, {"T", titulo}});
            const double pago = ValorConsulta("SELECT NVL(SUM(VN.VALOR_PAGO), 0) FROM KORVA_MAT.VENCIMENTOS_NOTA VN\n"
                                         "  JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR\n"
                                         " WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :N AND TP.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL",
                                         {{"N", nota}})
                                     .AsFloat();
            if (pago == 0 && nValotTotalNF == 0)
                throw rtl::Exception(NumeroNota +
                                     "Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!");
            if (pago > nValotTotalNF)
                throw rtl::Exception(NumeroNota + "Atenção! Não é possível adicionar título, pois a somatória dos títulos "
                                                  "é superior ao valor total da nota!");
        } else {
            rtl::Variant especie = ValorConsulta("SELECT SEQUENCIAL_ESPECIE_TITULO FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA\n"
                                            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C",
                                            {{"C", rtl::Variant(ConverteTextoValor(rtl::Trim(edt_CategoriaEntrada->Text()), 0))}});
            if (!permitida(especie)) {
                especie = ValorConsulta("SELECT SEQUENCIAL_ESPECIE_DEFAULT FROM KORVA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :E",
                                   {{"E", rtl::Variant(CodigoEmpresa)}});
                if (!permitida(especie)) {
                    const std::string texto = "Espécie de Título não permitida para o usuário! Verifique!";
                    if (vImportacaoMultiCte) throw rtl::Exception(texto);
                    ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK);
                    rtl::Abort();
                }
            }
            titulo = rtl::Variant(ProximoSequencial("KORVA_FIN.SQ_TITULO_PAGAR"));
            const rtl::Variant vencimento = Valor(t, "DataVencimento");
            InsereTituloNota({titulo, rtl::Variant(fornecedor), rtl::Variant::FromDateTime(rtl::DateOf(edt_Data->Date())),
                              vencimento.IsNullOrEmpty() ? rtl::Null() : rtl::Variant::FromDateTime(vencimento.AsDateTime()),
                              Valor(t, "Valor"), rtl::Variant(NumeroNota + "-" + std::to_string(posicao)), especie,
                              rtl::Variant(CodigoEmpresa), nota, local});
        }
        // The cost and the approval concern the instalment's own payable.
        const bool aprovado = Numero(t, "Aprovado") == 1;
        GeraCustoTitulo(nota, titulo, aprovado);
    }
}

void gravacao::EntregaOrdemCompra(const rtl::Variant& nota, const rtl::Variant& ano, const rtl::Variant& numero,
                                  rtl::TDateTime entrada) {
    ExecutaComando("DECLARE\n"
                   "  v_inicio DATE;\n"
                   "BEGIN\n"
                   "  INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA)\n"
                   "  VALUES (:p_sequencial_nota_entrada, :p_ano_ordem_compra, :p_numero_ordem_compra);\n"
                   "  SELECT MAX(INICIO_BAIXA_OC_FECHAMENTO) INTO v_inicio FROM KORVA.CONFIG_KORVA;\n"
                   "  IF v_inicio IS NULL OR :p_data_entrada < v_inicio THEN\n"
                   "    KORVA_MAT.PKG_NOTA_ENTRADA.AtualizaOrdemCompra(:p_sequencial_nota_entrada);\n"
                   "  END IF;\n"
                   "END;",
                   {{"p_sequencial_nota_entrada", nota},
                    {"p_ano_ordem_compra", ano},
                    {"p_numero_ordem_compra", numero},
                    {"p_data_entrada", rtl::Variant::FromDateTime(rtl::DateOf(entrada))}});
}

void gravacao::InsereTituloNota(const TituloNota& t) {
    ExecutaComando("BEGIN\n"
                   "  INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO,\n"
                   "         DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO,\n"
                   "         CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA_LOCAL, CODIGO_INDICE, MULTA, MORA_DIARIA,\n"
                   "         DESCONTO, VALOR_PAGO, ABATIMENTO, DESPESAS, DESCONTO_DIARIO, JUROS_MULTA, JUROS_MORA, ORIGEM,\n"
                   "         NUMERO_TITULO_BANCO, USUARIO_CRIACAO)\n"
                   "  SELECT :T, :F, :EMISSAO, :VENCIMENTO, :VENCIMENTO, :VALOR, :NUMERO, :ESPECIE, :EMPRESA, :N, :LOCAL,\n"
                   "         N.CODIGO_INDICE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'M', '.', USER\n"
                   "    FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N;\n"
                   "END;",
                   {{"T", t.titulo},
                    {"F", t.fornecedor},
                    {"EMISSAO", t.emissao},
                    {"VENCIMENTO", t.vencimento},
                    {"VALOR", t.valor},
                    {"NUMERO", t.numero},
                    {"ESPECIE", t.especie},
                    {"EMPRESA", t.empresa},
                    {"N", t.nota},
                    {"LOCAL", t.local}});
}

void gravacao::GeraCustoTitulo(const rtl::Variant& nota, const rtl::Variant& titulo, bool aprovado) {
    ExecutaComando(std::string("BEGIN\n"
                               "  KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:N, :T);\n") +
                       (aprovado ? "  KORVA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
                                   "  UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A'\n"
                                   "   WHERE SEQUENCIAL_TITULO_PAGAR = :T AND NVL(SITUACAO_APROVACAO, ' ') <> 'A';\n"
                                   "  KORVA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
                                 : "") +
                       "END;",
                   {{"N", nota}, {"T", titulo}});
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaDocumentosReferenciados(double Nota) {
    if (Numero(*q_CategoriaEntrada, "RELACIONAR_DOCUMENTOS") != 1) return;
    db::MemTable& d = *RxMemoryDocRelacionados;
    std::string tipoDocumentos = "NE";
    bool eletronico = false;
    for (d.First(); !d.Eof(); d.Next()) {
        Colunas c = {{"ID_NOTA_ENTRADA_DOCUMENTOS", rtl::Variant(ProximoSequencial("korva_mat.sq_nota_entrada_documentos"))},
                     {"SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(Nota)}};
        const std::string chave = Texto(d, "chaveacesso");
        const std::string modelo = Texto(d, "Mod");
        if (!chave.empty()) {
            db::Query q("Data_Base");
            q.SQL.SetText("SELECT F.ID_NOTA_FISCAL, NVL(S.SEQUENCIAL_NOTA_SAIDA, E.SEQUENCIAL_NOTA_ENTRADA) SEQUENCIAL_NOTA,\n"
                          "       CASE WHEN S.SEQUENCIAL_NOTA_SAIDA IS NOT NULL THEN 1 ELSE 0 END TIPO_DOCUMENTO\n"
                          "  FROM KORVA_NFE.NOTA_FISCAL F\n"
                          "  LEFT JOIN KORVA_MAT.NOTA_SAIDA S ON S.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL\n"
                          "  LEFT JOIN KORVA_MAT.NOTA_ENTRADA E ON E.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL\n"
                          " WHERE F.CHAVE_ACESSO = :CHAVE AND F.CODIGO_EMPRESA = :EMPRESA\n"
                          " ORDER BY F.ID_NOTA_FISCAL");
            LigaBinds(q.Params, {{"CHAVE", rtl::Variant(chave)}, {"EMPRESA", rtl::Variant(CodigoEmpresa)}});
            q.Open();
            c.push_back({"CHAVE_ACESSO", rtl::Variant(chave)});
            if (q.IsEmpty()) {
                c.push_back({"TIPO", rtl::Variant("I")});
            } else {
                rtl::Variant saida, entrada;
                for (q.First(); !q.Eof(); q.Next()) {
                    eletronico = true;
                    if (Numero(q, "TIPO_DOCUMENTO") == 1) {
                        saida = Valor(q, "SEQUENCIAL_NOTA");
                        tipoDocumentos = "NS";
                    } else {
                        entrada = Valor(q, "SEQUENCIAL_NOTA");
                        tipoDocumentos = "NE";
                    }
                }
                c.push_back({"ESPECIE", rtl::Variant("NFE")});
                c.push_back({"TIPO", rtl::Variant(tipoDocumentos == "NS" ? "S" : "E")});
                c.push_back({"NOTA_SAIDA_RELACIONADA", saida});
                c.push_back({"NOTA_ENTRADA_RELACIONADA", entrada});
            }
        } else if (modelo == "1" || modelo == "01" || modelo == "4" || modelo == "04") {
            c.push_back({"ESPECIE", rtl::Variant(modelo == "1" || modelo == "01" ? "NF" : "NFP")});
            const std::string valor = Texto(d, "Valor");
            const rtl::TDateTime emissao = rtl::StrToDateDef(Texto(d, "DataEmissao"), 0);
            db::Query q("Data_Base");
            q.SQL.SetText(std::string("SELECT ID_NOTA_FISCAL_PRODUTOR FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR\n"
                                      " WHERE CHAVE_ACESSO IS NULL AND TRUNC(DATA_EMISSAO) = :EMISSAO AND ESPECIE = :ESPECIE\n"
                                      "   AND NUMERO = :NOTA AND SERIE = :SERIE") +
                          (valor != "0" ? " AND VALOR_TOTAL = :VALOR" : "") + "\n ORDER BY ID_NOTA_FISCAL_PRODUTOR");
            Binds b = {{"EMISSAO", rtl::Variant::FromDateTime(emissao)},
                       {"ESPECIE", rtl::Variant(Texto(d, "especie"))},
                       {"NOTA", Valor(d, "Nota")},
                       {"SERIE", rtl::Variant(Texto(d, "serie"))}};
            if (valor != "0") b.emplace_back("VALOR", rtl::Variant(ValorDocumento(valor)));
            LigaBinds(q.Params, b);
            q.Open();
            rtl::Variant produtor;
            for (q.First(); !q.Eof(); q.Next()) produtor = Valor(q, "ID_NOTA_FISCAL_PRODUTOR");
            if (!produtor.IsNullOrEmpty()) {
                c.push_back({"ID_NOTA_FISCAL_PRODUTOR", produtor});
                c.push_back({"TIPO", rtl::Variant("R")});
            } else {
                c.push_back({"TIPO", rtl::Variant("I")});
                c.push_back({"SERIE", rtl::Variant(Texto(d, "serie"))});
                c.push_back({"NUMERO_DOCUMENTO", Valor(d, "Nota")});
                c.push_back({"DATA_EMISSAO", emissao == 0 ? rtl::Null() : rtl::Variant::FromDateTime(emissao)});
            }
        }
        InsereLinha("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS", c);
    }
    if (eletronico)
        ExecutaComando("UPDATE KORVA_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = :T WHERE SEQUENCIAL_NOTA_ENTRADA = :N",
                {{"T", rtl::Variant(tipoDocumentos)}, {"N", rtl::Variant(Nota)}});
}

// ---------------------------------------------------------------- after the commit

void gravacao::AbreNotaNoRegistro(db::Query& q, double empresa, double nota) {
    q.Close();
    q.ParamByName("ELIMINAR_FILTRO_DATA").SetAsFloat(1);
    // Every situation of the register's boxes, so the new invoice lists whatever it became.
    for (const CaixaSituacao& caixa : kCaixasSituacao)
        if (db::Param* p = q.Params.FindParam(caixa.parametro)) p->Value = rtl::Variant("S");
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
    q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(nota);
    q.Open();
}

namespace {

// The waiting panel is hidden on every way out.
class PainelAguarde {
public:
    explicit PainelAguarde(ui::Panel* p) : p_(p) {}
    ~PainelAguarde() { p_->Visible = false; }
    PainelAguarde(const PainelAguarde&) = delete;
    PainelAguarde& operator=(const PainelAguarde&) = delete;

private:
    ui::Panel* p_;
};

}  // namespace

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FinalizaImportacao(ui::Component* Sender) {
    // The invoice is saved: nothing may offer to write it a second time.
    NotaImportadaGravada = true;
    B_Grava->Enabled = false;
    const bool lote = vImportacaoMultiCte;
    const std::string documento = "Documento " + NumeroNota;
    // Why the editor could not close the invoice, when it raised an error of its own.
    std::string motivoFechamento;
    try {
        TF_Nota_Entrada_Novo* registro = F_Nota_Entrada_Novo;
        TF_Nota_Entrada_Detalhe_Novo* editor = F_Nota_Entrada_Detalhe_Novo;
        if (registro && editor) {
            PainelAguarde aguarde(pnlGerandoNota);
            if (!lote) {
                const ui::TRect area = ClientRect();
                pnlGerandoNota->Left = area.Width() / 2 - pnlGerandoNota->Width() / 2;
                pnlGerandoNota->Top = area.Height() / 2 - pnlGerandoNota->Height() / 2;
                pnlGerandoNota->Visible = true;
                ui::Application->ProcessMessages();
            }
            editor->SequenceNotaEntradaImportacao = SequencialNotaImportada;
            db::Query& q = *registro->Q_Nota_Entrada;
            AbreNotaNoRegistro(q, CodigoEmpresa, SequencialNotaImportada);
            editor->MainTable = &q;
            if (!lote) ui::Application->ProcessMessages();
            try {
                editor->b_conferir_notaClick(Sender);
            } catch (const rtl::EAbort&) {
                // The editor's own box told why.
                vFalhaFechamentoImportacao = true;
            } catch (const std::exception& e) {
                vFalhaFechamentoImportacao = true;
                motivoFechamento = rtl::Trim(e.what());
            }
        }
        if (vFalhaFechamentoImportacao)
            std::cerr << "Importação XML: " << documento << " (nota de entrada "
                      << rtl::FormatFloat("0", SequencialNotaImportada) << ") ficou aberta; o fechamento falhou"
                      << (motivoFechamento.empty() ? std::string(".") : ": " + motivoFechamento) << "\n";
        if (lote) {
            if (vFalhaFechamentoImportacao)
                throw rtl::Exception("Multi CTe importado com inconsistências" +
                                     (motivoFechamento.empty() ? std::string() : ": " + motivoFechamento));
        } else if (vFalhaFechamentoImportacao) {
            ui::Application->MessageBox(documento + " - Importado com inconsistências!" +
                                            (motivoFechamento.empty() ? std::string() : "\r\n" + motivoFechamento),
                                        "Atenção", ui::MB_OK | ui::MB_ICONWARNING);
        } else {
            if (nEspecie == "NFE") ConfirmaOperacaoDestinatario();
            ui::Application->MessageBox(documento + " - Dados Importados com sucesso.", "Informação",
                                        ui::MB_OK | ui::MB_ICONINFORMATION);
        }
        // The batch imports unattended: it never stops on the editor.
        if (!lote && registro && editor) {
            db::Query* q = registro->Q_Nota_Entrada;
            editor->AlteraRegistro(q);
        }
    } catch (const std::exception& e) {
        if (lote) throw;
        // The invoice stays saved whatever failed after the commit; the user is told so.
        const std::string motivo = dynamic_cast<const rtl::EAbort*>(&e) ? std::string() : std::string(" ") + e.what();
        ui::Application->MessageBox(documento + " - A nota de entrada foi gravada, mas a importação não foi concluída." +
                                        motivo,
                                    "Atenção", ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    ModalResult.Set(ui::mrOk);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ConfirmaOperacaoDestinatario() {
    if (!ValorConsulta("SELECT 1 FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE EVENTO = '1' AND CHAVE_ACESSO = :C",
                  {{"C", rtl::Variant(nChaveAcesso)}})
             .IsNullOrEmpty())
        return;
    TF_Nota_Entrada_Novo* registro = F_Nota_Entrada_Novo;
    const int empresa = registro && registro->Q_Nota_Entrada->Active() && !registro->Q_Nota_Entrada->IsEmpty()
                            ? static_cast<int>(registro->Q_Nota_Entrada->FieldByName("CODIGO_EMPRESA").AsInteger())
                            : static_cast<int>(CodigoEmpresa);
    fiscal::TspdNFe* nfe = criarComponenteNFe(empresa);
    struct Libera {
        fiscal::TspdNFe* c;
        ~Libera() { c->Free(); }
    } libera{nfe};
    std::string cnpj = registro && registro->Q_Empresa->Active() ? registro->Q_Empresa->FieldByName("CNPJ").AsString()
                                                                  : std::string();
    if (rtl::OnlyDigits(cnpj).empty()) cnpj = nfe->CNPJ();
    const MomentoUF momento = momentoServidorUF(nfe->UF());
    const std::string resposta = fiscal::EnviarManifestacaoDestinatario(
        *nfe, 1, nChaveAcesso, rtl::OnlyDigits(cnpj), "Confirmação", momento.dataHora, 1, momento.fuso, "91");
    TRetornoManager retorno;
    lerRetornoConsultaSituacao(resposta, retorno);
    if (rtl::Trim(retorno.situacao) != "135") {
        ui::MessageDlg("Chave de Acesso " + nChaveAcesso + " não pode ser manifestada pelo seguinte motivo: " +
                           retorno.descricaoSituacao + "!",
                       ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
    ExecutaComando("BEGIN\n"
            "  INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, DATA_EVENTO, EVENTO,\n"
            "         JUSTIFICATIVA, USUARIO, WEBSERVICE_RETORNO)\n"
            "  VALUES (KORVA_NFE.SEQ_HISTORICO_MANIFESTO.NEXTVAL, :CHAVE, SYSDATE, '1', NULL, USER, :RETORNO);\n"
            "END;",
            {{"CHAVE", rtl::Variant(nChaveAcesso)}, {"RETORNO", rtl::Variant(resposta)}});
}

}  // namespace korva
