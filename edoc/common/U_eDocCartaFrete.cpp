// Freight letters of both e-document screens. A letter is the contract of a
// CT-e's carriage handed to a subcontracted carrier: its page holds three
// copies (the carrier's, the fuel station's, the company's), each with the
// issuer block, the carrier, the first driver, the vehicles, the cargo and
// the amounts down to the balance the carrier receives. A trip registered
// at the CIOT prints a transport contract instead, with its registration on
// every copy.
#include "edoc/common/U_eDocCartaFrete.h"

#include <string>
#include <vector>

#include "edoc/common/U_eDocImpressao.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/C_Filter5.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/report/printer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

class TF_ReimpressaoCartaFrete : public TFilter5 {
public:
    explicit TF_ReimpressaoCartaFrete(ui::Component* owner) : TFilter5(owner) {
        Name = "F_ReimpressaoCartaFrete";
        Caption = "Reimpressão de Carta frete";
        Width = 420;
        Height = 150;
        lblMensagem = desenho::Rotulo(this, this, "lblMensagem", "", 12, 44);
        lblPergunta = desenho::Rotulo(this, this, "lblPergunta", "Deseja reimprimir?", 12, 64);
        chkModoRascunho = desenho::Cria<ui::CheckBox>(this, this, "chkModoRascunho", 12, 88, 300, 17);
        chkModoRascunho->Caption = "Modo Rascunho.";
        chkModoRascunho->Checked = true;
        SpeedButton2->Caption = "Sim";
        SpeedButton1->Caption = "Não";
    }
    const char* ClassName() const override { return "TF_ReimpressaoCartaFrete"; }
    ui::Label* lblMensagem;
    ui::Label* lblPergunta;
    ui::CheckBox* chkModoRascunho;
};

namespace {

// Digits of a CPF/CNPJ column, for comparing the carrier with the companies.
std::string DigitosCartaFrete(const std::string& coluna) {
    return "REPLACE(REPLACE(REPLACE(" + coluna + ", '.', ''), '/', ''), '-', '')";
}

// The party a CT-e's payer role names (0 sender, 1 dispatcher, 2 receiver,
// 3 recipient, 4 other payer).
const char* const kTomadorCartaFrete =
    "DECODE(C.TOMADOR_PAPEL, 0, C.REMETENTE_ID_ENTIDADE, 1, C.EXPEDIDOR_ID_ENTIDADE, 2, C.RECEBEDOR_ID_ENTIDADE,"
    " 3, C.DESTINATARIO_ID_ENTIDADE, 4, C.TOMADOR_ID_ENTIDADE)";

std::string SqlCartaFrete(int chave) {
    std::string veiculos;
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        veiculos += ", EQ" + s + ".CODIGO_EQUIPAMENTO CODIGO_VEICULO" + s + ", SUBSTR(DE" + s +
                    ".DESCRICAO, 1, 30) MARCA_VEICULO" + s + ", EQ" + s + ".NUMERO_PLACA PLACA_VEICULO" + s + ", EQ" +
                    s + ".UF_PLACA UF_PLACA_VEICULO" + s;
    }
    std::string juncoes;
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        const std::string coluna = n == 1 ? "V.CODIGO_VEICULO" : "V.CODIGO_VEICULO" + s;
        juncoes += "  LEFT JOIN KORVA_FRO.EQUIPAMENTO EQ" + s + " ON EQ" + s + ".CODIGO_EQUIPAMENTO = " + coluna +
                   "  LEFT JOIN KORVA_FRO.DESCRICAO_EQUIPAMENTO DE" + s + " ON DE" + s +
                   ".CODIGO_DESCRICAO_EQUIPAMENTO = EQ" + s + ".CODIGO_DESCRICAO_EQUIPAMENTO";
    }
    return std::string(
               "SELECT CF.SEQUENCIAL_CARTA_FRETE, C.ID_CTE, C.SERIE, C.NUMERO_DOCUMENTO, C.CHAVE_ACESSO,"
               "       C.DATA_EMISSAO, V.ID_CTE_VIAGEM, VP.REGISTRO_CIOT, C.EMITENTE_ID_ENTIDADE,"
               "       LPAD(NVL(C.SERIE, '') || C.NUMERO_DOCUMENTO, 13, '0') NUMERO_CARTA_FRETE,"
               "       NVL(CF.TOTAL_SUBCONTRATACAO, 0) TOTAL_SUBCONTRATACAO, NVL(VP.VALOR_SEGURO, 0) VALOR_SEGURO,"
               "       NVL(VP.VALOR_PEDAGIO, 0) VALOR_PEDAGIO, NVL(CF.VALOR_INSS, 0) VALOR_INSS,"
               "       NVL(CF.VALOR_SEST_SENAT, 0) VALOR_SISTSENAT, NVL(CF.VALOR_IRRF, 0) VALOR_IRRF,"
               "       CF.VALOR_SUBCONTRATADO VALOR_COMBINADO, CF.QUANTIDADE_ENTREGUE, CF.PERCENTUAL_TOLERANCIA,"
               "       CF.TIPO_TOLERANCIA, NVL(CF.OUTROS_DESCONTOS, 0) OUTROS_DESCONTOS,"
               "       C.VALOR_PRESTACAO_SERVICO_TOTAL, C.VALOR_TOTAL_CARGA,"
               "       NVL(CF.TOTAL_SUBCONTRATACAO, 0) - NVL(CF.VALOR_INSS, 0) - NVL(CF.VALOR_SEST_SENAT, 0)"
               "         - NVL(C.SUBCONTRATADO_ADIANTAMENTO, 0) - NVL(VP.VALOR_PEDAGIO, 0) - NVL(CF.VALOR_IRRF, 0)"
               "         - NVL(VP.VALOR_SEGURO, 0) SALDO_RECEBER,"
               "       (SELECT MIN(FU.NOME) FROM KORVA_RH.FUNCIONARIO FU WHERE UPPER(FU.USERNAME) = :USUARIO)"
               "         FUNCINARIO,"
               "       EM.NOME EMITENTE_NOME, EM.FANTASIA EMITENTE_FANTASIA, EM.CPF_CNPJ EMITENTE_CNPJ,"
               "       EM.RG_INSCRICAO EMITENTE_IE, EM.ENDERECO EMITENTE_ENDERECO, EM.NUMERO EMITENTE_NUMERO,"
               "       EM.CIDADE EMITENTE_CIDADE, EM.UF EMITENTE_UF,"
               "       EM.ENDERECO || CASE WHEN EM.NUMERO IS NULL THEN '' ELSE ' - ' || EM.NUMERO END"
               "         EMITENTE_ENDERECO_NUMERO,"
               "       CASE WHEN EM.CEP IS NULL THEN '' ELSE EM.CEP || ' - ' END || EM.CIDADE || ' - ' || EM.UF"
               "         EMITENTE_CEP_CIDADE,"
               "       C.TOMADOR_PAPEL, TM.NOME TOMADOR_NOME, DECODE(C.TOMADOR_PAPEL, 4, TM.FANTASIA, TM.NOME)"
               "         TOMADOR_FANTASIA, TM.CPF_CNPJ TOMADOR_CNPJ, TM.RG_INSCRICAO TOMADOR_IE,"
               "       TM.ENDERECO TOMADOR_ENDERECO, TM.NUMERO TOMADOR_NUMERO,"
               "       TM.ENDERECO || ' - ' || TM.NUMERO TOMADOR_ENDERECO_NUMERO, TM.CEP TOMADOR_CEP,"
               "       TM.CIDADE TOMADOR_CIDADE, TM.UF TOMADOR_UF,"
               "       EX.NOME || ' - ' || EX.ENDERECO EXPEDIDOR, RC.NOME || ' - ' || RC.ENDERECO RECEBEDOR,"
               "       NVL(MF.NOME, M.NOME) MOTORISTA_NOME, NVL(ME.CPF_CNPJ, M.CPF) MOTORISTA_CPF,"
               "       ME.RG_INSCRICAO MOTORISTA_RG, ME.FONE MOTORISTA_FONE, ME.CIDADE MOTORISTA_CIDADE,"
               "       ME.UF MOTORISTA_UF, MF.NUMERO_CNH MOTORISTA_CNH, MF.VALIDADE_CNH MOTORISTA_VALIDADE_CNH,"
               "       MF.NUMERO_PIS MOTORISTA_PIS,"
               "       SC.NOME SUBCONTRATADO_NOME, SC.ENDERECO || ' ' || SC.NUMERO SUBCONTRATADO_ENDERECO,"
               "       SC.CIDADE SUBCONTRATADO_CIDADE, SC.UF SUBCONTRATADO_UF, SC.FONE SUBCONTRATADO_FONE,"
               "       SC.CPF_CNPJ SUBCONTRATADO_CPF_CNPJ, SC.RG_INSCRICAO SUBCONTRATADO_RG,"
               "       NVL(C.SUBCONTRATADO_ADIANTAMENTO, 0) SUBCONTRATADO_ADIANTAMENTO,"
               "       C.PRODUTO_PREDOMINANTE, KORVA_FIS.PKG_CTE.CARGA_CARTA_FRETE(C.ID_CTE) QUANTIDADE_CARGA,"
               "       KORVA_FIS.PKG_CTE.DOCUMENTOS_CARTA_FRETE(C.ID_CTE) NOTA_FISCAL,"
               "       NVL((SELECT MAX(PV.RETIRAR_CABECALHO_CARTA_FRETE) FROM KORVA_VEN.PARAMETROS PV"
               "             WHERE PV.SEQUENCIAL_TRANSPORTADORA = C.EMITENTE_ID_ENTIDADE), 0)"
               "         RETIRAR_CABECALHO_CARTA_FRETE") +
           veiculos +
           "  FROM KORVA_FIS.CTE C"
           "  JOIN KORVA_FIS.CTE_CARTA_FRETE CF ON CF.ID_CTE = C.ID_CTE"
           "  LEFT JOIN KORVA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM_PEDIDO = NVL(C.ID_CTE_VIAGEM_PEDIDO,"
           "       (SELECT MIN(P.ID_CTE_VIAGEM_PEDIDO) FROM KORVA_FIS.CTE_VIAGEM_PEDIDO P WHERE P.ID_CTE = C.ID_CTE))"
           "  LEFT JOIN KORVA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = NVL(VP.ID_CTE_VIAGEM, C.ID_CTE_VIAGEM)"
           "  LEFT JOIN KORVA_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE"
           "  LEFT JOIN KORVA_VEN.ENTIDADE TM ON TM.ID_ENTIDADE = " +
           kTomadorCartaFrete +
           "  LEFT JOIN KORVA_VEN.ENTIDADE EX ON EX.ID_ENTIDADE = C.EXPEDIDOR_ID_ENTIDADE"
           "  LEFT JOIN KORVA_VEN.ENTIDADE RC ON RC.ID_ENTIDADE = C.RECEBEDOR_ID_ENTIDADE"
           // The first driver by id: one letter a CT-e.
           "  LEFT JOIN KORVA_FIS.CTE_MOTORISTA M ON M.ID_CTE_MOTORISTA ="
           "       (SELECT MIN(M2.ID_CTE_MOTORISTA) FROM KORVA_FIS.CTE_MOTORISTA M2 WHERE M2.ID_CTE = C.ID_CTE)"
           "  LEFT JOIN KORVA_RH.FUNCIONARIO MF ON MF.CODIGO_FUNCIONARIO = M.CODIGO_FUNCIONARIO"
           "  LEFT JOIN KORVA_VEN.ENTIDADE ME ON ME.ID_ENTIDADE = MF.ID_ENTIDADE"
           "  LEFT JOIN KORVA_VEN.ENTIDADE SC ON SC.ID_ENTIDADE = C.SUBCONTRATADO_ID_ENTIDADE" +
           juncoes +
           " WHERE C.ID_CTE IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)"
           "   AND C.ID_CTE IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = " +
           std::to_string(chave) +
           ")"
           // The company's own fleet carries under no letter.
           "   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.TRANSPORTADORA T"
           "                     JOIN KORVA_VEN.ENTIDADE TE ON TE.ID_ENTIDADE = T.ID_ENTIDADE"
           "                     JOIN KORVA_FIS.EMPRESA EP ON " +
           DigitosCartaFrete("EP.CGC") + " = " + DigitosCartaFrete("TE.CPF_CNPJ") +
           "                    WHERE T.ID_ENTIDADE = C.SUBCONTRATADO_ID_ENTIDADE)"
           " ORDER BY C.NUMERO_DOCUMENTO, CF.SEQUENCIAL_CARTA_FRETE";
}

void FormataCartaFrete(db::Dataset& d) {
    FormataColunas(d,
                   {"TOTAL_SUBCONTRATACAO", "VALOR_SEGURO", "VALOR_PEDAGIO", "VALOR_INSS", "VALOR_SISTSENAT",
                    "VALOR_IRRF", "VALOR_COMBINADO", "OUTROS_DESCONTOS", "VALOR_PRESTACAO_SERVICO_TOTAL",
                    "VALOR_TOTAL_CARGA", "SALDO_RECEBER", "SUBCONTRATADO_ADIANTAMENTO"},
                   "#,0.00");
    FormataColunas(d, {"QUANTIDADE_ENTREGUE"}, "#,0.###");
    FormataColunas(d, {"PERCENTUAL_TOLERANCIA"}, "0.##");
    FormataColunas(d, {"DATA_EMISSAO", "MOTORISTA_VALIDADE_CNH"}, "dd/mm/yyyy");
}

// A copy's element names carry its number (ppLabelSemValor1 ... 3).
std::string NomeCopia(const std::string& nome, int copia) { return nome + std::to_string(copia); }

constexpr double kAlturaCopia = 94.5;

// One copy of the letter, its top at y0 in the page's only band.
void MontaCopiaCartaFrete(report::Band& d, int copia) {
    const double y0 = (copia - 1) * kAlturaCopia;
    auto rotulo = [&](const std::string& nome, double x, double y, double w, const std::string& texto,
                      bool negrito = true) -> report::Label& {
        auto& l = d.AddLabel(NomeCopia(nome, copia), {x, y0 + y, w, 3.6}, texto);
        l.font.Size = 7;
        l.font.Bold = negrito;
        return l;
    };
    auto campo = [&](const std::string& nome, double x, double y, double w, const std::string& coluna,
                     double tamanho = 7.5) -> report::DBText& {
        auto& t = d.AddDBText(NomeCopia(nome, copia), {x, y0 + y, w, 3.8}, coluna);
        t.font.Size = tamanho;
        return t;
    };
    // A caption and, right after it on its line, its field.
    auto rotulado = [&](const std::string& nomeRotulo, double x, double y, double w, const std::string& texto,
                        bool negrito, const std::string& nomeCampo, double largura, const std::string& coluna,
                        double tamanho = 7.5) -> report::DBText& {
        rotulo(nomeRotulo, x, y, w, texto, negrito);
        return campo(nomeCampo, x + w, y, largura, coluna, tamanho);
    };
    d.AddShape(NomeCopia("ppShapeCopia", copia), {0, y0, 197, 91}, report::ShapeKind::Rectangle);

    // The issuer block, which a carrier on its own stationery leaves out.
    d.AddImage(NomeCopia("ppImageLogo", copia), {2, y0 + 2, 26, 15}).Stretch = false;
    auto& nome = campo("ppDBEmitenteNome", 30, 2, 100, "EMITENTE_NOME", 9);
    nome.font.Bold = true;
    rotulado("ppLabelCnpj", 30, 7, 9, "CNPJ:", true, "ppDBEmitenteCnpj", 32, "EMITENTE_CNPJ");
    rotulado("ppLabelInscricao", 72, 7, 23, "Inscr. Estadual:", true, "ppDBEmitenteIE", 34, "EMITENTE_IE");
    rotulado("ppLabelEndereco", 30, 11, 15, "Endereço:", true, "ppDBEmitenteEndereco", 84, "EMITENTE_ENDERECO_NUMERO");
    rotulado("ppLabelCep", 30, 15, 8, "CEP:", true, "ppDBEmitenteCep", 94, "EMITENTE_CEP_CIDADE");

    auto& titulo = d.AddLabel(NomeCopia("ppLabelTitulo", copia), {130, y0 + 2, 66, 6}, "CARTA");
    titulo.font.Bold = true;
    titulo.font.Size = 10.5;
    titulo.Alignment = report::Align::Center;
    auto& modo = d.AddLabel(NomeCopia("ppLabelModo", copia), {134, y0 + 8, 61, 4}, "RODOVIARIO DE BENS");
    modo.font.Size = 8;
    modo.font.Bold = true;
    modo.Alignment = report::Align::Center;
    rotulo("ppLabelNumero", 140, 13, 8, "Nº");
    auto& numero = campo("ppDBNumeroCarta", 148, 13, 45, "NUMERO_CARTA_FRETE", 9);
    numero.font.Bold = true;
    d.AddShape(NomeCopia("ppLinhaCabecalho", copia), {0, y0 + 19.5, 197, 0});

    // The CT-e.
    rotulado("ppLabelCte", 2, 21, 10, "CT-e:", true, "ppDBSerie", 8, "SERIE");
    campo("ppDBNumeroCte", 20, 21, 22, "NUMERO_DOCUMENTO");
    rotulado("ppLabelEmissao", 44, 21, 13, "Emissão:", true, "ppDBEmissao", 20, "DATA_EMISSAO");
    rotulado("ppLabelChave", 80, 21, 11, "Chave:", true, "ppDBChave", 104, "CHAVE_ACESSO", 7);

    // The carrier.
    auto& contratado =
        rotulado("ppLabelContratado", 2, 26, 22, "CONTRATADO:", true, "ppDBSubcontratado", 90, "SUBCONTRATADO_NOME");
    contratado.font.Bold = true;
    rotulado("ppLabelContratadoCpf", 116, 26, 17, "CPF/CNPJ:", true, "ppDBSubcontratadoCpf", 34,
             "SUBCONTRATADO_CPF_CNPJ");
    rotulado("ppLabelContratadoRg", 168, 26, 8, "RG:", true, "ppDBSubcontratadoRg", 20, "SUBCONTRATADO_RG");
    rotulado("ppLabelContratadoEnd", 2, 30, 22, "Endereço:", false, "ppDBSubcontratadoEnd", 80,
             "SUBCONTRATADO_ENDERECO");
    campo("ppDBSubcontratadoCidade", 106, 30, 50, "SUBCONTRATADO_CIDADE");
    campo("ppDBSubcontratadoUf", 157, 30, 8, "SUBCONTRATADO_UF");
    rotulado("ppLabelContratadoFone", 166, 30, 9, "Fone:", false, "ppDBSubcontratadoFone", 21, "SUBCONTRATADO_FONE");

    // The first driver.
    auto& motorista = rotulado("ppLabelMotorista", 2, 35, 22, "MOTORISTA", true, "ppDBMotorista", 70, "MOTORISTA_NOME");
    motorista.font.Bold = true;
    rotulado("ppLabelMotoristaCpf", 96, 35, 9, "CPF:", true, "ppDBMotoristaCpf", 30, "MOTORISTA_CPF");
    rotulado("ppLabelMotoristaRg", 135, 35, 6, "RG:", true, "ppDBMotoristaRg", 22, "MOTORISTA_RG");
    rotulado("ppLabelMotoristaFone", 164, 35, 8, "Fone:", false, "ppDBMotoristaFone", 24, "MOTORISTA_FONE");
    rotulado("ppLabelCnh", 24, 39, 9, "CNH:", false, "ppDBCnh", 30, "MOTORISTA_CNH");
    rotulado("ppLabelValidadeCnh", 64, 39, 14, "Validade:", false, "ppDBValidadeCnh", 20, "MOTORISTA_VALIDADE_CNH");
    rotulado("ppLabelPis", 100, 39, 9, "PIS:", false, "ppDBPis", 26, "MOTORISTA_PIS");
    campo("ppDBMotoristaCidade", 137, 39, 48, "MOTORISTA_CIDADE");
    campo("ppDBMotoristaUf", 186, 39, 10, "MOTORISTA_UF");

    // The trip's vehicles.
    rotulo("ppLabelVeiculos", 2, 44, 22, "VEÍCULOS:");
    for (int n = 1; n <= 4; ++n) {
        const double x = 24 + (n - 1) * 43;
        const std::string s = std::to_string(n);
        campo("ppDBPlaca" + s + "_", x, 44, 16, "PLACA_VEICULO" + s).font.Bold = true;
        campo("ppDBUfPlaca" + s + "_", x + 16, 44, 6, "UF_PLACA_VEICULO" + s);
        campo("ppDBMarca" + s + "_", x, 48, 42, "MARCA_VEICULO" + s, 6.5);
    }

    // The cargo and its documents.
    rotulado("ppLabelProduto", 2, 53, 22, "MERCADORIA:", true, "ppDBProduto", 62, "PRODUTO_PREDOMINANTE");
    rotulado("ppLabelQuantidade", 88, 53, 18, "Quantidade:", false, "ppDBQuantidade", 40, "QUANTIDADE_CARGA");
    auto& valorCarga =
        rotulado("ppLabelValorCarga", 148, 53, 22, "Valor da Carga:", false, "ppDBValorCarga", 26, "VALOR_TOTAL_CARGA");
    valorCarga.Alignment = report::Align::Right;
    rotulado("ppLabelNotas", 2, 57, 24, "NOTAS FISCAIS:", true, "ppDBNotas", 170, "NOTA_FISCAL");
    rotulado("ppLabelTomador", 2, 61, 22, "TOMADOR:", true, "ppDBTomador", 90, "TOMADOR_NOME");
    rotulado("ppLabelTomadorCnpj", 116, 61, 17, "CPF/CNPJ:", false, "ppDBTomadorCnpj", 40, "TOMADOR_CNPJ");
    campo("ppDBTomadorCidade", 24, 65, 90, "TOMADOR_CIDADE");
    campo("ppDBTomadorUf", 116, 65, 10, "TOMADOR_UF");
    d.AddShape(NomeCopia("ppLinhaValores", copia), {0, y0 + 69.5, 197, 0});

    // The amounts, down to the balance.
    auto& adiantamento = rotulo("ppLabelAdiantamento", 2, 70.5, 40, "ADIANTAMENTO DE FRETE");
    adiantamento.font.Size = 7.5;
    struct Valor {
        const char* rotulo;
        const char* coluna;
        double x, y;
    };
    static const Valor valores[] = {
        {"Frete Contratado:", "TOTAL_SUBCONTRATACAO", 2, 74.5}, {"Adiantamento:", "SUBCONTRATADO_ADIANTAMENTO", 2, 78.5},
        {"Pedágio:", "VALOR_PEDAGIO", 2, 82.5},                 {"Seguro:", "VALOR_SEGURO", 48, 74.5},
        {"INSS:", "VALOR_INSS", 48, 78.5},                      {"SEST/SENAT:", "VALOR_SISTSENAT", 48, 82.5},
        {"IRRF:", "VALOR_IRRF", 94, 74.5},                      {"Outros Desc.:", "OUTROS_DESCONTOS", 94, 78.5},
        {"Valor Combinado:", "VALOR_COMBINADO", 94, 82.5},
    };
    int n = 0;
    for (const Valor& v : valores) {
        ++n;
        rotulo("ppLabelValor" + std::to_string(n) + "_", v.x, v.y, 22, v.rotulo, false);
        campo(std::string("ppDB") + v.coluna, v.x + 22, v.y, 20, v.coluna).Alignment = report::Align::Right;
    }
    auto& saldo = rotulo("ppLabelSaldo", 2, 86.5, 30, "SALDO A RECEBER:");
    saldo.font.Size = 8;
    auto& saldoValor = campo("ppDBSaldo", 32, 86.5, 30, "SALDO_RECEBER", 9);
    saldoValor.font.Bold = true;
    saldoValor.Alignment = report::Align::Right;
    rotulado("ppLabelEmitidoPor", 66, 86.5, 17, "Emitido por:", false, "ppDBFuncionario", 54, "FUNCINARIO");

    // The notices, and the carrier's signature.
    auto& aviso = d.AddMemo(NomeCopia("ppMemoAviso", copia), {140, y0 + 70.5, 55, 12});
    aviso.font.Size = 6.5;
    aviso.font.Bold = true;
    aviso.Alignment = report::Align::Center;
    aviso.Frame = true;
    d.AddShape(NomeCopia("ppLinhaAssinatura", copia), {140, y0 + 87.5, 55, 0});
    auto& assinatura = rotulo("ppLabelAssinatura", 140, 87.6, 55, "Assinatura do Contratado", false);
    assinatura.Alignment = report::Align::Center;

    // A draft's mark, hidden until a draft is printed.
    auto& semValor = d.AddLabel(NomeCopia("ppLabelSemValor", copia), {20, y0 + 38, 150, 16}, "Sem Valor");
    semValor.font.Size = 40;
    semValor.font.Bold = true;
    semValor.font.color = report::Color::Silver();
    semValor.Alignment = report::Align::Center;
    semValor.Enabled = false;
}

void MontaCartaFrete(report::BandedReport& r) {
    r.Title = "Carta Frete";
    r.Page = report::PageSize::A4();
    r.Margins = {6.35, 6.35, 6.35, 6.35};
    r.PrintIfEmpty = false;
    report::Band& d = r.AddBand(report::BandKind::Detail, "ppDetailBandCartaFrete", 3 * kAlturaCopia - 3.5);
    d.ForceNewPage = true;
    for (int copia = 1; copia <= 3; ++copia) MontaCopiaCartaFrete(d, copia);
}

template <class T>
T* ElementoCarta(report::BandedReport& r, const std::string& nome, int copia) {
    return dynamic_cast<T*>(r.FindComponent(NomeCopia(nome, copia)));
}

}  // namespace

TeDocCartaFrete::TeDocCartaFrete(ui::Component* tela, std::function<db::Query*()> selecionarCTe,
                                 std::function<void(bool)> habilitarBotoes)
    : tela_(tela), selecionarCTe_(std::move(selecionarCTe)), habilitarBotoes_(std::move(habilitarBotoes)) {
    Q_CartaFrete = CriaConsulta(tela, "Q_CartaFrete");
    Q_CartaFrete->SQL.SetText(SqlCartaFrete(6));
    Q_CartaFreteImpressa = CriaConsulta(tela, "Q_CartaFreteImpressa");
    Q_CartaFreteImpressa->SQL.SetText(SqlCartaFrete(5));
    for (db::Query* q : {Q_CartaFrete, Q_CartaFreteImpressa}) q->AfterOpen = [](db::Dataset& d) { FormataCartaFrete(d); };
    DS_CartaFrete = std::make_unique<db::DataSource>(Q_CartaFrete);
    DS_CartaFrete->Name = "DS_CartaFrete";

    Upd_ImpressaoCartaFrete.Name = "Upd_ImpressaoCartaFrete";
    Upd_ImpressaoCartaFrete.InsertSQL.SetText(
        "INSERT INTO KORVA_FIS.CTE_CARTA_FRETE_EMISSAO (ID_CTE_CARTA_FRETE_EMISSAO, ID_CTE_CARTA_FRETE, USUARIO, DATA)"
        " VALUES (:ID_CTE_CARTA_FRETE_EMISSAO, :ID_CTE_CARTA_FRETE, :USUARIO, :DATA)");
    Upd_ImpressaoCartaFrete.ModifySQL.SetText(
        "UPDATE KORVA_FIS.CTE_CARTA_FRETE_EMISSAO SET USUARIO = :USUARIO, DATA = :DATA"
        " WHERE ID_CTE_CARTA_FRETE_EMISSAO = :OLD_ID_CTE_CARTA_FRETE_EMISSAO"
        "   AND ID_CTE_CARTA_FRETE = :OLD_ID_CTE_CARTA_FRETE");
    Upd_ImpressaoCartaFrete.DeleteSQL.SetText(
        "DELETE FROM KORVA_FIS.CTE_CARTA_FRETE_EMISSAO WHERE ID_CTE_CARTA_FRETE_EMISSAO = :OLD_ID_CTE_CARTA_FRETE_EMISSAO"
        "   AND ID_CTE_CARTA_FRETE = :OLD_ID_CTE_CARTA_FRETE");
    qryImpressaocartaFrete = desenho::ConsultaGravavel(
        tela, "qryImpressaocartaFrete",
        "SELECT E.ID_CTE_CARTA_FRETE_EMISSAO, E.ID_CTE_CARTA_FRETE, E.USUARIO, E.DATA"
        "  FROM KORVA_FIS.CTE_CARTA_FRETE_EMISSAO E WHERE E.ID_CTE_CARTA_FRETE = :sequencial_carta_frete",
        Upd_ImpressaoCartaFrete, DS_ImpressaoCartaFrete);
    // Each letter's record is written by its own insert as soon as it is posted.
    qryImpressaocartaFrete->AfterInsert = [](db::Dataset& d) {
        d.FieldByName("USUARIO").SetValue(rtl::Variant(UsuarioBanco()));
        d.FieldByName("DATA").SetValue(rtl::Variant::FromDateTime(DataHoraServidor()));
    };
    qryImpressaocartaFrete->AfterPost = [](db::Dataset& d) {
        auto& q = static_cast<db::Query&>(d);
        q.ApplyUpdates();
        q.CommitUpdates();
    };

    ppCartaFrete = std::make_unique<report::BandedReport>();
    MontaCartaFrete(*ppCartaFrete);
    ppCartaFrete->BeforePrint = [this](report::BandedReport&) { ppCartaFreteBeforePrint(); };
    ppCartaFrete->FindBand("ppDetailBandCartaFrete")->BeforePrint = [this](report::Band&, bool&) {
        if (pipeline_) ppDetailBandCartaFreteBeforePrint(*pipeline_);
    };
}

TeDocCartaFrete::~TeDocCartaFrete() = default;

void TeDocCartaFrete::imprimeCartaFrete(bool p_imprimir) {
    habilitarBotoes_(false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes_(true); });
    cartasSairam_ = impressasSairam_ = false;
    LimpaClausulaIn(5);
    LimpaClausulaIn(6);
    db::Query* selecao = selecionarCTe_();
    if (selecao->IsEmpty()) {
        ui::MessageDlg("Nenhum Documento Selecionado para ser Impresso!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        // A CT-e of a contingency form is taken whatever its situation.
        if (Texto(selecao->FieldByName("SITUACAO")) != "A" && Numero(selecao->FieldByName("FORMA_EMISSAO")) == 1) {
            ui::MessageDlg("O CT-e " + Texto(selecao->FieldByName("NUMERO_DOCUMENTO")) +
                               " Não esta com situação Autorizada! Por favor Verifique.",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
            continue;
        }
        InsereClausulaIn(Numero(selecao->FieldByName("IMPRESSA")) == 1 ? 5 : 6,
                         rtl::Variant(Numero(selecao->FieldByName("ID_CTE"))));
    }
    const rtl::Variant usuario(rtl::UpperCase(rtl::Trim(UsuarioBanco())));
    for (db::Query* q : {Q_CartaFreteImpressa, Q_CartaFrete}) {
        q->Close();
        q->ParamByName("USUARIO").SetValue(usuario);
        q->Open();
    }
    if (!Q_CartaFrete->IsEmpty()) {
        // The records of a first print stand only once the letters went out.
        TransacaoComando transacao(db::Database::Get("Data_Base"));
        qryImpressaocartaFrete->Close();
        for (Q_CartaFrete->First(); !Q_CartaFrete->Eof(); Q_CartaFrete->Next())
            registrarEmissaoCartaFrete(Numero(Q_CartaFrete->FieldByName("SEQUENCIAL_CARTA_FRETE")));
        mostraSemValor(false);
        saida(*Q_CartaFrete, p_imprimir);
        transacao.Confirma();
    }
    if (!Q_CartaFreteImpressa->IsEmpty()) reimprimirCartaFrete(p_imprimir);
}

void TeDocCartaFrete::reimprimirCartaFrete(bool p_imprimir) {
    const bool autorizado =
        !ValorConsulta("SELECT MIN(P.USUARIO) FROM KORVA_FIS.PARAMETROS_USUARIO_2VIA P WHERE UPPER(TRIM(P.USUARIO)) = :USUARIO",
                       {{"USUARIO", rtl::Variant(rtl::UpperCase(rtl::Trim(UsuarioBanco())))}})
             .IsNullOrEmpty();
    if (!autorizado) {
        mostraSemValor(true);
        imprimirCartasFreteImpressas(p_imprimir);
        return;
    }
    std::vector<std::string> numeros;
    for (Q_CartaFreteImpressa->First(); !Q_CartaFreteImpressa->Eof(); Q_CartaFreteImpressa->Next())
        numeros.push_back(
            rtl::FormatFloat("#0", Numero(Q_CartaFreteImpressa->FieldByName("NUMERO_CARTA_FRETE"))));
    Q_CartaFreteImpressa->First();
    auto* pergunta = ui::Create<TF_ReimpressaoCartaFrete>(tela_);
    rtl::ScopeExit libera([pergunta] { pergunta->Free(); });
    pergunta->lblMensagem->Caption = "Carta Frete  Nº [" + JuntaNumerosImpressao(numeros) + "] já impressa.";
    if (pergunta->ShowModal() != ui::mrOk) return;
    if (pergunta->chkModoRascunho->Checked()) {
        mostraSemValor(true);
        imprimirCartasFreteImpressas(p_imprimir);
        return;
    }
    TransacaoComando transacao(db::Database::Get("Data_Base"));
    mostraSemValor(false);
    qryImpressaocartaFrete->Close();
    for (Q_CartaFreteImpressa->First(); !Q_CartaFreteImpressa->Eof(); Q_CartaFreteImpressa->Next())
        registrarEmissaoCartaFrete(Numero(Q_CartaFreteImpressa->FieldByName("SEQUENCIAL_CARTA_FRETE")));
    imprimirCartasFreteImpressas(p_imprimir);
    transacao.Confirma();
}

void TeDocCartaFrete::imprimirCartasFreteImpressas(bool p_imprimir) { saida(*Q_CartaFreteImpressa, p_imprimir); }

void TeDocCartaFrete::registrarEmissaoCartaFrete(double sequencialCartaFrete) {
    db::Query& q = *qryImpressaocartaFrete;
    if (!q.Active()) {
        q.ParamByName("sequencial_carta_frete").SetValue(rtl::Variant(sequencialCartaFrete));
        q.Open();
    }
    q.Append();
    q.FieldByName("ID_CTE_CARTA_FRETE_EMISSAO")
        .SetValue(rtl::Variant(ProximoSequencial("KORVA_FIS.SQ_CTE_CARTA_FRETE_EMISSAO")));
    q.FieldByName("ID_CTE_CARTA_FRETE").SetValue(rtl::Variant(sequencialCartaFrete));
    q.Post();
}

void TeDocCartaFrete::geraNotaEntradaCartaFrete() {
    TransacaoComando transacao(db::Database::Get("Data_Base"));
    for (db::Query* cartas : {Q_CartaFrete, Q_CartaFreteImpressa}) {
        if (!cartas->Active() || cartas->IsEmpty()) continue;
        if (!(cartas == Q_CartaFrete ? cartasSairam_ : impressasSairam_)) continue;
        for (cartas->First(); !cartas->Eof(); cartas->Next()) {
            // A letter already paid by an invoice gets no second one.
            const rtl::Variant existente =
                BuscaValorCampo("korva_mat.nota_entrada", "sequencial_nota_entrada", "sequencial_carta_frete", "",
                                cartas->FieldByName("SEQUENCIAL_CARTA_FRETE").AsVariant());
            if (!existente.IsNullOrEmpty()) continue;
            ExecutaComando("BEGIN KORVA_FIS.PKG_CTE.gerar_nota_entrada_carta_frete(:id_cte); END;",
                           {{"id_cte", rtl::Variant(Numero(cartas->FieldByName("ID_CTE")))}});
        }
        cartas->First();
    }
    transacao.Confirma();
}

void TeDocCartaFrete::mostraSemValor(bool visivel) {
    for (int copia = 1; copia <= 3; ++copia)
        if (auto* l = ElementoCarta<report::Label>(*ppCartaFrete, "ppLabelSemValor", copia)) l->Enabled = visivel;
}

void TeDocCartaFrete::saida(db::Query& cartas, bool p_imprimir) {
    pipeline_ = &cartas;
    fonte_ = std::make_unique<report::DatasetSource>(cartas);
    ppCartaFrete->DataSet = fonte_.get();
    rtl::ScopeExit solta([this] {
        ppCartaFrete->DataSet = nullptr;
        pipeline_ = nullptr;
    });
    if (p_imprimir) {
        report::PrintOptions opcoes;
        opcoes.jobName = ppCartaFrete->Title;
        ImprimeRelatorio(*ppCartaFrete, opcoes);
    } else {
        Preview(ppCartaFrete.get());
    }
    (&cartas == Q_CartaFrete ? cartasSairam_ : impressasSairam_) = true;
}

void TeDocCartaFrete::ppCartaFreteBeforePrint() {
    // A run starts from the design's notices.
    for (int copia = 1; copia <= 3; ++copia) ElementoCarta<report::Memo>(*ppCartaFrete, "ppMemoAviso", copia)->Lines.clear();
}

// The texts of each letter follow its own trip's CIOT and its own issuer's
// header rule, so a run of letters of several trips prints each right.
void TeDocCartaFrete::ppDetailBandCartaFreteBeforePrint(db::Dataset& carta) {
    const bool comCiot = !TextoAparado(carta.FieldByName("REGISTRO_CIOT")).empty();
    for (int copia = 1; copia <= 3; ++copia) {
        auto* aviso = ElementoCarta<report::Memo>(*ppCartaFrete, "ppMemoAviso", copia);
        auto* titulo = ElementoCarta<report::Label>(*ppCartaFrete, "ppLabelTitulo", copia);
        auto* modo = ElementoCarta<report::Label>(*ppCartaFrete, "ppLabelModo", copia);
        aviso->Lines.clear();
        if (comCiot) {
            aviso->Lines = "A T E N Ç Ã O\nNÃO NEGOGIAVEL EM POSTOS DE COMBUSTÍVEIS\nREGISTRO NO CIOT: " +
                           TextoAparado(carta.FieldByName("REGISTRO_CIOT"));
            titulo->Caption = "CONTRATO DE TRANSPORTES";
            modo->Caption = "RODOVIÁRIO DE BENS";
        } else {
            static const char* const avisos[] = {
                "A T E N Ç Ã O\nNO PAGAMENTO DE ADIANTAMENTO CHECAR NOTA FISCAL,\nPLACA E DADOS DO MOTORISTA",
                "A T E N Ç Ã O\nNÃO VALE PARA RECEBIMENTO DE FRETE",
                "A T E N Ç Ã O\nVALIDO PARA TROCA EM POSTOS DE COMBUSTÍVEIS\nEM ATÉ 10 DIAS DA EMISSÃO"};
            aviso->Lines = avisos[copia - 1];
            titulo->Caption = "CARTA FRETE";
            modo->Caption = "";
        }
        titulo->Enabled = true;
    }
    if (verificarRetiradaCabecalhoCartaFrete(carta)) {
        configurarCabecalhoCartaFrete(comCiot);
    } else {
        // The design's header, as the letter before may have changed it.
        for (int copia = 1; copia <= 3; ++copia)
            for (const char* nome : {"ppImageLogo", "ppDBEmitenteNome", "ppLabelCnpj", "ppDBEmitenteCnpj",
                                     "ppLabelInscricao", "ppDBEmitenteIE", "ppLabelEndereco", "ppDBEmitenteEndereco",
                                     "ppLabelCep", "ppDBEmitenteCep", "ppLabelAdiantamento", "ppLabelMotorista",
                                     "ppLabelModo", "ppLabelTitulo"})
                if (report::Element* e = ppCartaFrete->FindComponent(NomeCopia(nome, copia))) e->Enabled = true;
    }
    // The logos take the company's the first time a letter prints with them.
    for (int copia = 1; copia <= 3; ++copia)
        CarregaLogotipoRelatorio(ElementoCarta<report::ImageElement>(*ppCartaFrete, "ppImageLogo", copia));
}

bool TeDocCartaFrete::verificarRetiradaCabecalhoCartaFrete(db::Dataset& carta) {
    return Numero(carta.FieldByName("RETIRAR_CABECALHO_CARTA_FRETE")) == 1;
}

void TeDocCartaFrete::configurarCabecalhoCartaFrete(bool comCiot) {
    for (int copia = 1; copia <= 3; ++copia) {
        for (const char* nome : {"ppImageLogo", "ppDBEmitenteNome", "ppLabelCnpj", "ppDBEmitenteCnpj",
                                 "ppLabelInscricao", "ppDBEmitenteIE", "ppLabelEndereco", "ppDBEmitenteEndereco",
                                 "ppLabelCep", "ppDBEmitenteCep", "ppLabelAdiantamento", "ppLabelMotorista",
                                 "ppLabelModo"})
            if (report::Element* e = ppCartaFrete->FindComponent(NomeCopia(nome, copia))) e->Enabled = comCiot;
        ElementoCarta<report::Label>(*ppCartaFrete, "ppLabelTitulo", copia)->Enabled = false;
    }
}

}  // namespace korva
