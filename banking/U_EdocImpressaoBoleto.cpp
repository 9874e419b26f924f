// The bank-slip issuing screen: its state at creation, its datasets, the
// stored slips (written to the temporary folder, opened or printed one by
// one or merged) and the nosso-número range warning. The observation
// templates, the ActiveX path and the duplicate live in the screen's other
// files (U_EdocImpressaoBoleto_*.cpp).
#include "banking/U_EdocImpressaoBoleto.h"

#include <cstdlib>

#include "banking/U_MensagemNossoNumero.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace korva {

TF_eDocImpressaoBoleto* F_eDocImpressaoBoleto = nullptr;

namespace {

// What a stored slip must start with to be a PDF at all: anything else
// (an empty blob, a text, another file kind) is never written or opened.
constexpr const char* kAssinaturaPdf = "%PDF-";

bool PareceComPdf(const rtl::Bytes& b) {
    const std::string a = kAssinaturaPdf;
    if (b.size() < a.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (b[i] != static_cast<uint8_t>(a[i])) return false;
    return true;
}

// The stored name reduced to a plain file name ending ".pdf": folders (of
// either kind of separator) dropped, the characters of file names replaced.
std::string NomeBoletoSeguro(const std::string& armazenado) {
    std::string nome = rtl::Trim(armazenado);
    const size_t barra = nome.find_last_of("/\\");
    if (barra != std::string::npos) nome = nome.substr(barra + 1);
    nome = rtl::Trim(NomeArquivoValido(nome));
    if (nome == "." || nome == "..") nome.clear();
    if (nome.empty()) return {};
    if (rtl::LowerCase(rtl::ExtractFileExt(nome)) != ".pdf") nome += ".pdf";
    return nome;
}

}  // namespace

TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(ui::Component* owner) : TFilter(owner) {
    Name = "F_eDocImpressaoBoleto";
    Caption = "Impressão de Boletos";

    Q_Impressao_Boleto_Laser = CriaConsulta(this, "Q_Impressao_Boleto_Laser");
    Q_Impressao_Boleto_Laser->SQL.SetText(SqlBoletoLaser());
    Q_Impressao_Boleto_Avulsa_Laser = CriaConsulta(this, "Q_Impressao_Boleto_Avulsa_Laser");
    Q_Impressao_Boleto_Avulsa_Laser->SQL.SetText(SqlBoletoAvulsa());

    Q_Parametros = CriaConsulta(this, "Q_Parametros");
    Q_Parametros->SQL.SetText(
        "SELECT /*PRG# 9070*/ valor_minimo_boleto, taxa_adicional, desconto_abatimento_boleto\n"
        "  FROM korva_ven.parametros\n"
        " WHERE codigo_empresa = :codigo_empresa");
    Q_ParametrosFinanceiro = CriaConsulta(this, "Q_ParametrosFinanceiro");
    Q_ParametrosFinanceiro->SQL.SetText(
        "SELECT /*PRG# 9070*/ IMPRIME_COMPROVANTE_ENTREGA, CAMINHO_IMAGENS_COBREBEMX\n"
        "  FROM KORVA_FIN.PARAMETROS\n"
        " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_DadosCedente = CriaConsulta(this, "Q_DadosCedente");
    Q_DadosCedente->SQL.SetText(
        "SELECT /*PRG# 9070*/ E.RAZAO_SOCIAL CEDENTE, E.CGC, E.ENDERECO, E.CEP, E.BAIRRO, E.CIDADE, E.UF\n"
        "  FROM KORVA_FIS.EMPRESA E\n"
        " WHERE E.CODIGO_EMPRESA = (SELECT CASE WHEN MAX(K.CALCULO_FATURAMENTO) = 'METODO_E'\n"
        "                                       THEN DECODE(:EMPRESA, 1, 3, 2, 4, :EMPRESA) ELSE :EMPRESA END\n"
        "                             FROM KORVA.CONFIG_KORVA K)");
    // Without the program comment, as designed.
    Q_Observacao_Banco = CriaConsulta(this, "Q_Observacao_Banco");
    Q_Observacao_Banco->SQL.SetText(
        "SELECT CASE WHEN CC.UTILIZA_OBSERVACAO_BOLETO = 1 THEN CC.OBSERVACAO_BOLETO ELSE B.OBSERVACAO_BOLETO END OBSERVACAO_BOLETO,\n"
        "       CASE WHEN CC.UTILIZA_OBSERVACAO_BOLETO = 1 THEN NVL(CC.GERAR_OBS_PADRAO_VARIAVEIS, 0) ELSE 0 END\n"
        "         GERAR_OBS_PADRAO_VARIAVEIS\n"
        "  FROM KORVA_FIN.BANCO B\n"
        "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE\n"
        " WHERE B.CODIGO_BANCO = :BANCO");
    Q_AgenciaBoleto = CriaConsulta(this, "Q_AgenciaBoleto");
    {
        std::string s = "SELECT /*PRG# 9070*/\n";
        const struct {
            const char* coluna;
            const char* nome;
        } colunas[] = {{"A.CODIGO_AGENCIA", "CODIGO_AGENCIA"},
                       {"A.DIGITO_AGENCIA", "DIGITO_AGENCIA"},
                       {"CC.NUMERO_CONTA", "NUMERO_CONTA"},
                       {"CC.DIGITO_CONTA", "DIGITO_CONTA"},
                       {"CC.PREFIXO_BOLETO", "PREFIXO_BOLETO"}};
        for (const char* lado : {"DEFAULT", "CORRESPONDENTE"}) {
            const std::string chave =
                std::string(lado) == "DEFAULT" ? ":SEQUENCIAL_CONTA_CORRENTE" : ":SEQ_CONTA_CORRESPONDENTE";
            for (const auto& c : colunas)
                s += std::string("       MAX(CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE = ") + chave + " THEN " + c.coluna +
                     " END) " + c.nome + "_" + lado + ",\n";
        }
        s += "       MAX(CC.POSTO_AGENCIA) POSTO_AGENCIA\n"
             "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
             "  LEFT JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
             " WHERE CC.SEQUENCIAL_CONTA_CORRENTE IN (:SEQUENCIAL_CONTA_CORRENTE, :SEQ_CONTA_CORRESPONDENTE)";
        Q_AgenciaBoleto->SQL.SetText(s);
    }
    Q_ParametrosCobranca = CriaConsulta(this, "Q_ParametrosCobranca");
    Q_ParametrosCobranca->SQL.SetText(
        "SELECT /*PRG# 9070*/ QR_CODE_GERAR, QR_CODE_CLIENT_ID, QR_CODE_CLIENT_SECRET, QR_CODE_CAMINHO_CERTIFICADO,\n"
        "       QR_CODE_CAMINHO_ARQ_KEY, QR_CODE_CHAVE_PIX, IMPRIME_BOLETO\n"
        "  FROM KORVA_FIN.PARAMETROS_COBRANCA\n"
        " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND SEQUENCIAL_CONTA = :SEQUENCIAL_CONTA\n"
        "   AND ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA");
    CriaConsultasEmail();
    CriaDuplicata();
    ReiniciaBoleto();
    LimpaAvisoEmailBoleto();

    // Creation.
    Empresa = 0;
    Imprimir = 1;
    Faturamento = 0;
    sql_boleto_laser = Q_Impressao_Boleto_Laser->SQL.Text();
    sql_boleto_avulso = Q_Impressao_Boleto_Avulsa_Laser->SQL.Text();
    Metodo_Faturamento = Texto(ValorConsulta("SELECT /*PRG# 9070*/ calculo_faturamento FROM korva.config_korva"));
    Calculo_Mora = Texto(BuscaConfiguracao("calculo_mora"));
    Calculo_Multa = Texto(BuscaConfiguracao("calculo_multa"));
}

TF_eDocImpressaoBoleto::~TF_eDocImpressaoBoleto() {
    if (F_eDocImpressaoBoleto == this) F_eDocImpressaoBoleto = nullptr;
}

std::string TF_eDocImpressaoBoleto::carregarBoleto(double SequencialTitulo) {
    // A database error here passes to the caller.
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.SetText(
        "SELECT /*PRG# 9070*/ BOLETO_IMPRESSO, NOME_ARQUIVO\n"
        "  FROM KORVA_FIN.TITULO_RECEBER_BOLETO\n"
        " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER\n"
        " ORDER BY DATA_CRIACAO DESC, ID_TITULO_RECEBER_BOLETO DESC");
    q->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetValue(rtl::Variant(SequencialTitulo));
    q->Open();
    if (q->IsEmpty()) return {};
    try {
        const rtl::Bytes conteudo = q->FieldByName("BOLETO_IMPRESSO").AsBytes();
        if (!PareceComPdf(conteudo)) return {};
        std::string nome = NomeBoletoSeguro(Texto(q->FieldByName("NOME_ARQUIVO")));
        if (nome.empty()) {
            const rtl::TDateTime agora = rtl::Now();
            nome = "Tit" + rtl::FloatToStr(SequencialTitulo) +
                   rtl::OnlyDigits(rtl::DateToStr(agora) + rtl::TimeToStr(agora)) + ".pdf";
        }
        const std::string caminho = rtl::SafeJoin(rtl::TempFolder(), nome);
        rtl::WriteFileBytes(caminho, std::string(conteudo.begin(), conteudo.end()));
        return caminho;
    } catch (const std::exception&) {
        return {};
    }
}

bool TF_eDocImpressaoBoleto::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar) {
    try {
        const std::string arquivo = carregarBoleto(SequencialTitulo);
        if (arquivo.empty()) return false;
        if (Visualizar)
            AbreArquivo(arquivo);
        else
            ImprimeArquivo(arquivo);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TF_eDocImpressaoBoleto::ImprimeBoletosGerados(const std::vector<std::string>& Boletos) {
    try {
        const std::string modo = Texto(ValorConsulta(
            "SELECT /*PRG# 9070*/ MODO_EMISSAO_DOCUMENTO_EDOC FROM KORVA_RH.FUNCIONARIO WHERE TRIM(USERNAME) = TRIM(USER)"));
        // An empty list or an unreadable file makes the merge raise: nothing to hand over.
        const std::string mesclado = MesclaPDFs(Boletos, "Merge.pdf");
        if (modo == "V" || Imprimir == 0)
            AbreArquivo(mesclado);
        else
            ImprimeArquivo(mesclado);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TF_eDocImpressaoBoleto::PreencheDadosHomologacao() {
    V_ObservacaoBoleto.clear();
    V_PostoAgencia.clear();
    V_DadosAgenciaBoleto.clear();
    db::Query& titulo = *Q_Impressao_Boleto_Laser;
    if (!titulo.Active() || titulo.IsEmpty()) return;
    // The observation of the correspondent's bank when the title is collected through one.
    LeObservacaoBanco(titulo, titulo.FieldByName(titulo.FieldByName("BANCO_CORRESPONDENTE").IsNull()
                                                     ? "CODIGO_BANCO"
                                                     : "BANCO_CORRESPONDENTE")
                                  .AsVariant());
    Q_Observacao_Banco->Close();
    LeAgenciaBoleto(titulo);
    Q_AgenciaBoleto->Close();
}

bool VerificarFaixaNossoNumero(const rtl::Variant& CodigoBanco, const rtl::Variant& SeqNumeroConta) {
    bool resposta = false;
    try {
        auto q = std::make_unique<db::Query>("Data_Base");
        q->SQL.SetText(
            "SELECT /*PRG# 4405*/ NVL(B.TIPO_NUMERACAO_BOLETO, 'B') TIPO_NUMERACAO_BOLETO,\n"
            "       NVL(CASE WHEN NVL(B.TIPO_NUMERACAO_BOLETO, 'B') = 'B' THEN B.NUMERO_BOLETO ELSE CC.NUMERO_BOLETO END, 0)\n"
            "         NUMERO_BOLETO,\n"
            "       B.NOME NOME_BANCO,\n"
            "       CC.NUMERO_CONTA || '-' || CC.DIGITO_CONTA || '(' || CC.NOME || ')' NOME_CONTA,\n"
            "       CC.NOSSO_NUMERO_INI, CC.NOSSO_NUMERO_FIM, CC.FLAG_MENSAGEM, CC.QUANTIDADE_RESTA_MSG\n"
            "  FROM KORVA_FIN.BANCO B\n"
            "  JOIN KORVA_FIN.AGENCIA A ON A.CODIGO_BANCO = B.CODIGO_BANCO\n"
            "  JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA\n"
            " WHERE B.CODIGO_BANCO = :CODIGO_BANCO\n"
            "   AND CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_NUMERO_CONTA");
        q->ParamByName("CODIGO_BANCO").SetValue(CodigoBanco);
        q->ParamByName("SEQ_NUMERO_CONTA").SetValue(SeqNumeroConta);
        q->Open();
        if (q->IsEmpty() || q->FieldByName("NOSSO_NUMERO_FIM").IsNull()) return false;
        const bool porBanco = Texto(q->FieldByName("TIPO_NUMERACAO_BOLETO")) == "B";
        const double ultimo = Numero(q->FieldByName("NUMERO_BOLETO"));
        const double proximo = ultimo + 1;
        const double fim = Numero(q->FieldByName("NOSSO_NUMERO_FIM"));
        const std::string conta = "da conta corrente " + Texto(q->FieldByName("NOME_CONTA")) + " ";
        const std::string numeros = std::string("\r") + "Nosso-Número: " + " Atual  -> " + rtl::FloatToStr(proximo) +
                                    " Limite -> " + rtl::FloatToStr(fim) + "\r" + "Entre em contato com o Banco " +
                                    Texto(q->FieldByName("NOME_BANCO")) + ", para obter uma nova faixa.";
        if (fim <= proximo) {
            resposta = fim < proximo;
            ExibirMensagemNossoNumero(
                "A faixa de nosso-número " + (porBanco ? std::string("acabou!") : conta + "acabou!") + numeros,
                SeqNumeroConta);
        } else if (fim <= ultimo + Numero(q->FieldByName("QUANTIDADE_RESTA_MSG")) &&
                   Numero(q->FieldByName("FLAG_MENSAGEM")) == 1) {
            ExibirMensagemNossoNumero("A faixa de nosso-número atual " +
                                          (porBanco ? std::string("está acabando!!") : conta + "está acabando!!") + numeros,
                                      SeqNumeroConta);
        }
    } catch (const std::exception&) {
        // The warning never stops the generation.
    }
    return resposta;
}

PadroesEmailCobreBemX LePadroesEmailCobreBemX() {
    auto le = [](const char* nome) {
        const char* v = std::getenv(nome);
        return v ? std::string(v) : std::string();
    };
    return {le("KORVA_COBREBEMX_SMTP_USUARIO"), le("KORVA_COBREBEMX_SMTP_SENHA"), le("KORVA_COBREBEMX_URL_IMAGENS"),
            le("KORVA_COBREBEMX_URL_LOGOTIPO")};
}

}  // namespace korva
