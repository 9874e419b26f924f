// The invoice's attachments list and payables list of the payable detail.
#include "payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar_Anexos_Arquivos.h"
#include "platform/db/dataset.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"

namespace korva {

namespace {

using namespace desenho;

// The payables' attachments of the invoice: of its own payables when it
// lists none in VENCIMENTOS_NOTA (and they are no settlement's payment
// forms), of those it lists, and of the payment forms of its settlements.
const char* const kNotaEntradaAnexos =
    "SELECT /*PRG #4043*/ 'N' TIPO, 'Nota Entrada' ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO,\n"
    "       A.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO, A.ID_NOTA_ENTRADA_ANEXOS, A.SEQUENCIAL_NOTA_ENTRADA\n"
    "  FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS A WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    "UNION ALL\n"
    "SELECT 'T', 'Título' || ' - ' || T.NUMERO_TITULO, TA.DESCRICAO, TA.NOME_ARQUIVO, TA.ID_TITULO_PAGAR_ANEXOS,\n"
    "       NULL, NULL\n"
    "  FROM KORVA_FIN.TITULO_PAGAR_ANEXOS TA\n"
    "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = TA.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO F\n"
    "                    WHERE F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
    "UNION ALL\n"
    "SELECT 'T', 'Título' || ' - ' || T.NUMERO_TITULO, TA.DESCRICAO, TA.NOME_ARQUIVO, TA.ID_TITULO_PAGAR_ANEXOS,\n"
    "       NULL, NULL\n"
    "  FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
    "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR\n"
    "  JOIN KORVA_FIN.TITULO_PAGAR_ANEXOS TA ON TA.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    "UNION ALL\n"
    "SELECT 'T', 'Título' || ' - ' || T.NUMERO_TITULO, TA.DESCRICAO, TA.NOME_ARQUIVO, TA.ID_TITULO_PAGAR_ANEXOS,\n"
    "       NULL, NULL\n"
    "  FROM KORVA_PEC.ACERTO_NOTA_FISCAL N\n"
    "  JOIN KORVA_PEC.ACERTO A ON A.ID_ACERTO = N.ID_ACERTO\n"
    "  JOIN KORVA_PEC.ACERTO_FORMA_PAGAMENTO F ON F.ID_ACERTO = A.ID_ACERTO\n"
    "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"
    "  JOIN KORVA_FIN.TITULO_PAGAR_ANEXOS TA ON TA.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA";

const char* const kOrigem =
    "DECODE(T.ORIGEM, 'M', 'Notas de Entradas', 'T', 'Contatos', 'A', 'Adiantamentos', 'D', 'Outras Despesas',"
    " 'P', 'Previsões', 'C', 'Acadêmico', 'O', 'Conversão', 'L', 'Folha de Pagamento')";

std::string Vencimentos() {
    const std::string colunas = std::string("SELECT /* PRG #7927 */ ") + kOrigem +
                                " ORIGEM, T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE, E.DESCRICAO, T.NUMERO_TITULO,\n"
                                "       T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR,\n"
                                "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_ABERTO,\n"
                                "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDADO\n";
    return colunas +
           "  FROM KORVA_FIN.TITULO_PAGAR T\n"
           "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
           " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
           "                    WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
           "UNION\n" +
           colunas +
           "  FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
           "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR\n"
           "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
           " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           " ORDER BY 6, 7";
}

}  // namespace

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(ui::Component* owner)
    : TF_Single_Form5(owner) {
    Name = "F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada";
    Caption = "Titulo Pagar Detalhe Anexos Nota Entrada";
    SetBounds(0, 0, 720, 360);
    Q_NotaEntradaAnexos = ConsultaLista(this, "Q_NotaEntradaAnexos", kNotaEntradaAnexos, DS_NotaEntradaAnexos);
    cxGrid1 = Grade(this, this, "cxGrid1", DS_NotaEntradaAnexos.get(),
                    {{"ORIGEM", "Origem", 160}, {"DESCRICAO", "Descrição", 320}, {"NOME_ARQUIVO", "Arquivo", 200}});
    cxGrid1->OnCellClick = [this](ui::Column* coluna) {
        if (coluna && coluna->FieldName == "NOME_ARQUIVO") AbreArquivoAnexo();
    };
}

bool TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::AbreAnexos(const rtl::Variant& nota) {
    Q_NotaEntradaAnexos->Close();
    Q_NotaEntradaAnexos->ParamByName("SEQUENCIAL_NOTA_ENTRADA").Value = nota;
    Q_NotaEntradaAnexos->Open();
    return !Q_NotaEntradaAnexos->IsEmpty();
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::AbreArquivoAnexo() {
    if (!Q_NotaEntradaAnexos->Active() || Q_NotaEntradaAnexos->IsEmpty()) return;
    const bool daNota = Q_NotaEntradaAnexos->FieldByName("TIPO").AsString() == "N";
    db::Query q("Data_Base");
    q.SQL.SetText(daNota ? "SELECT /*PRG #4043*/ NOME_ARQUIVO, ARQUIVO FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS"
                           " WHERE ID_NOTA_ENTRADA_ANEXOS = :id"
                         : "SELECT /*PRG #4043*/ NOME_ARQUIVO, ARQUIVO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS"
                           " WHERE ID_TITULO_PAGAR_ANEXOS = :id");
    q.ParamByName("id").Value = Q_NotaEntradaAnexos->FieldByName("ID_ANEXO").Value();
    q.Open();
    if (q.IsEmpty()) return;
    // The stored name only names the copy: cut to its base name and cleaned,
    // so no stored name reaches outside the private folder.
    const std::string nome =
        NomeArquivoAnexo(q.FieldByName("NOME_ARQUIVO").IsNull() ? std::string() : q.FieldByName("NOME_ARQUIVO").AsString());
    // A type the desktop would run is not handed over, as on the invoice's own tab.
    if (RecusaAnexoExecutavel(nome)) return;
    const rtl::Bytes conteudo = q.FieldByName("ARQUIVO").IsNull() ? rtl::Bytes() : q.FieldByName("ARQUIVO").AsBytes();
    const std::string caminho = rtl::SafeJoin(PastaAnexos(), nome);
    rtl::WriteFileBytes(caminho, std::string(conteudo.begin(), conteudo.end()));
    AbreArquivo(caminho);
}

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(ui::Component* owner)
    : TF_Single_Form5(owner) {
    Name = "F_Titulo_Pagar_Vencimentos_Notas_Entrada";
    Caption = "Vencimentos da Nota de Entrada";
    SetBounds(0, 0, 860, 360);
    Q_VencimentosNotaEntrada =
        ConsultaLista(this, "Q_VencimentosNotaEntrada", Vencimentos(), DS_VencimentosNotaEntrada);
    Q_VencimentosNotaEntrada->AfterOpen = [](db::Dataset& d) {
        for (const char* campo : {"VALOR", "VALOR_ABERTO", "VALOR_LIQUIDADO"})
            if (db::Field* f = d.FindField(campo)) f->DisplayFormat = ",0.00";
    };
    cxGrid1 = Grade(this, this, "cxGrid1", DS_VencimentosNotaEntrada.get(),
                    {{"ORIGEM", "Origem", 110}, {"SEQUENCIAL_TITULO_PAGAR", "Chave", 70},
                     {"CODIGO_ESPECIE", "Espécie", 60}, {"NUMERO_TITULO", "Número Título", 110},
                     {"DATA_EMISSAO", "Emissão", 76}, {"DATA_VENCIMENTO", "Vencimento", 76}, {"VALOR", "Valor", 90},
                     {"VALOR_ABERTO", "Aberto", 90}, {"VALOR_LIQUIDADO", "Liquidado", 90}});
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow(ui::Component* Sender) {
    TF_Single_Form5::FormShow(Sender);
    Q_VencimentosNotaEntrada->Close();
    Q_VencimentosNotaEntrada->ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsInteger(pb_Sequencial_Nota_Entrada);
    Q_VencimentosNotaEntrada->Open();
}

}  // namespace korva
