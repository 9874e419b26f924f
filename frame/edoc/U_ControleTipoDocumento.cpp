// The e-document engine factory and the configuration of the fiscal-document
// components: the company's parameters come from KORVA_NFE.PARAMETROS (with
// the company's CNPJ and state), a carrier's from KORVA_VEN.TRANSPORTADORA,
// and each component first loads its settings file from the host's folder,
// then takes the issuer's identity and certificate; a company's component
// signs what another of the group's companies issued with that company's
// certificate. The certificate password is kept in a fiscal::Segredo and
// never written to a message or a log.
#include "frame/edoc/U_ControleTipoDocumento.h"

#include <cstdlib>

#include <memory>

#include "platform/db/query.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace korva {

std::string& CaBundleManagerEDoc() {
    static std::string arquivo = [] {
        const char* v = std::getenv("KORVA_EDOC_CA_FILE");
        return std::string(v ? v : "");
    }();
    return arquivo;
}

namespace {

ParametrosEdoc gParametros;
std::string gPastaConfiguracao;

std::unique_ptr<db::Query> NovaConsulta() { return std::make_unique<db::Query>("Data_Base"); }

std::string Texto(const db::Query& q, const std::string& campo) {
    const db::Field& f = q.FieldByName(campo);
    return f.IsNull() ? std::string() : f.AsString();
}

// The parameter statement of carregaParametrosEdoc and buscarMensageiro.
std::unique_ptr<db::Query> AbreParametros(double codigoEmpresa) {
    auto q = NovaConsulta();
    q->SQL.BeginUpdate();
    q->SQL.Add("SELECT E.UF,");
    q->SQL.Add("       KORVA.SO_NUMERO(E.CGC) CNPJ,");
    q->SQL.Add("       P.ARQUIVO_SERVIDORES_HOM ArquivoServidoresHom,");
    q->SQL.Add("       P.ARQUIVO_SERVIDORES_PROD ArquivoServidoresProd,");
    q->SQL.Add("       P.DIRETORIO_ESQUEMAS DiretorioEsquemas,");
    q->SQL.Add("       P.DIRETORIO_TEMPLATES DiretorioTemplates,");
    q->SQL.Add("       P.DIRETORIO_LOG DiretorioLog,");
    q->SQL.Add("       P.DIRETORIO_XML_DEST Destinatario,");
    q->SQL.Add("       P.TIPO_CERTIFICADO TipoCertificado,");
    q->SQL.Add("       P.CAMINHO_CERTIFICADO CaminhoCertificado,");
    q->SQL.Add("       P.SENHA_CERTIFICADO SenhaCertificado,");
    q->SQL.Add("       P.IDENTIFICACAO_AMBIENTE_NFE Ambiente,");
    q->SQL.Add("       P.MENSAGEIRO,");
    q->SQL.Add("       ES.FUSO_HORARIO,");
    q->SQL.Add("       P.ARQUIVO_LOGO");
    q->SQL.Add("  FROM KORVA_NFE.PARAMETROS P, KORVA_FIS.EMPRESA E, KORVA_MAT.ESTADO ES");
    q->SQL.Add(" WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA");
    q->SQL.Add("   AND P.CODIGO_EMPRESA = :P_CODIGO_EMPRESA");
    q->SQL.Add("   AND E.UF = ES.UF (+)");
    q->SQL.EndUpdate();
    q->ParamByName("P_CODIGO_EMPRESA").SetAsFloat(codigoEmpresa);
    q->Open();
    return q;
}

struct Transportadora {
    std::string cnpj, uf, caminho_certificado, caminho_ini_cte, caminho_ini_mdfe;
    fiscal::Segredo senha_certificado;
};

// Reads the carrier and checks that every path and the password are there,
// in the order the messages name them. A carrier without a row fails on the
// first check.
void LeTransportadora(int idTransportadora, Transportadora& t) {
    auto q = NovaConsulta();
    q->SQL.BeginUpdate();
    q->SQL.Add("select t.sequencial_transportadora, t.razao_social, t.cgc cnpj, t.uf,");
    q->SQL.Add("       t.caminho_certificado, t.senha_certificado, t.caminho_ini_cte, t.caminho_ini_mdfe");
    q->SQL.Add("  from korva_ven.transportadora t");
    q->SQL.Add(" where t.sequencial_transportadora = :sequencial_transportadora");
    q->SQL.EndUpdate();
    q->ParamByName("sequencial_transportadora").SetAsInteger(idTransportadora);
    q->Open();
    if (!q->Eof()) {
        t.cnpj = Texto(*q, "cnpj");
        t.uf = Texto(*q, "uf");
        t.caminho_certificado = Texto(*q, "caminho_certificado");
        t.senha_certificado = Texto(*q, "senha_certificado");
        t.caminho_ini_cte = Texto(*q, "caminho_ini_cte");
        t.caminho_ini_mdfe = Texto(*q, "caminho_ini_mdfe");
    }
    const char* sufixo = " no Cadastro de Entidades - Transportadora - Aba Documentos Eletrônicos - Configurações";
    if (rtl::Trim(t.caminho_certificado).empty())
        throw rtl::Exception(std::string("Atenção! Caminho do Certificado não Informado") + sufixo);
    if (rtl::Trim(t.senha_certificado.Texto()).empty())
        throw rtl::Exception(std::string("Atenção! Senha do Certificado não Informada") + sufixo);
    if (rtl::Trim(t.caminho_ini_cte).empty())
        throw rtl::Exception(std::string("Atenção! Caminho INI CT-e  não Informado") + sufixo);
    if (rtl::Trim(t.caminho_ini_mdfe).empty())
        throw rtl::Exception(std::string("Atenção! Caminho INI MDF-e  não Informado") + sufixo);
}

std::string ArquivoConfiguracao(const char* nome) { return pastaConfiguracaoEdoc() + nome; }

// The settings file first, then the issuer's identity and certificate.
// Without the file the component keeps what it has and false is returned.
bool Configura(fiscal::TspdComponenteFiscal& c, const std::string& ini, const std::string& cnpj,
               const std::string& uf, const std::string& caminhoCertificado, const fiscal::Segredo& senha) {
    if (!rtl::FileExists(ini)) return false;
    c.AtualizarArquivoServidores = false;
    c.LoadConfig(ini);
    c.CNPJ = cnpj;
    c.UF = uf;
    c.CaminhoCertificado = caminhoCertificado;
    c.SenhaCertificado = senha.Texto();
    c.CertificadoDoEmitente = nullptr;
    return true;
}

// The certificate of the group's company whose CNPJ is `cnpj`, from its
// e-document parameters: a document another company issued is signed by
// that company's certificate, whichever company's screen sends it. False
// when no company of that CNPJ has a certificate of its own.
bool CertificadoDaEmpresaDoCnpj(const std::string& cnpj, std::string& caminho, fiscal::Segredo& senha) {
    auto q = NovaConsulta();
    q->SQL.BeginUpdate();
    q->SQL.Add("SELECT P.CAMINHO_CERTIFICADO CaminhoCertificado, P.SENHA_CERTIFICADO SenhaCertificado");
    q->SQL.Add("  FROM KORVA_NFE.PARAMETROS P, KORVA_FIS.EMPRESA E");
    q->SQL.Add(" WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA");
    q->SQL.Add("   AND KORVA.SO_NUMERO(E.CGC) = :CNPJ");
    q->SQL.Add("   AND TRIM(P.CAMINHO_CERTIFICADO) IS NOT NULL");
    q->SQL.Add(" ORDER BY E.CODIGO_EMPRESA");
    q->SQL.EndUpdate();
    q->ParamByName("CNPJ").SetAsString(cnpj);
    q->Open();
    if (q->Eof()) return false;
    caminho = Texto(*q, "CaminhoCertificado");
    senha = Texto(*q, "SenhaCertificado");
    return true;
}

void ConfiguraParaEmpresa(fiscal::TspdComponenteFiscal& c, const char* arquivo) {
    const ParametrosEdoc& p = gParametros;
    if (!Configura(c, ArquivoConfiguracao(arquivo), p.CNPJ, p.UF, p.CaminhoCertificado, p.SenhaCertificado)) return;
    c.CertificadoDoEmitente = CertificadoDaEmpresaDoCnpj;
    if (!p.arquivo_logo.empty()) c.Impressao().LogotipoEmitente = p.arquivo_logo;
}

// A carrier's component takes no logo.
void ConfiguraParaTransportadora(fiscal::TspdComponenteFiscal& c, int idTransportadora, bool cte) {
    Transportadora t;
    LeTransportadora(idTransportadora, t);
    Configura(c, cte ? t.caminho_ini_cte : t.caminho_ini_mdfe, t.cnpj, t.uf, t.caminho_certificado,
              t.senha_certificado);
}

}  // namespace

void edocIndisponivel(const std::string& tela, const std::string& operacao) {
    throw EEdocIndisponivel("A operação " + operacao + " da tela " + tela +
                            " ainda não está disponível nesta versão do sistema.");
}

void TEdocIndisponivel::parametroControleDataFaturamento(int, const std::string&, int) {
    edocIndisponivel(tela_, "parametroControleDataFaturamento");
}
void TEdocIndisponivel::gerenciarRomaneio() { edocIndisponivel(tela_, "gerenciarRomaneio"); }
void TEdocIndisponivel::gerenciarCTe() { edocIndisponivel(tela_, "gerenciarCTe"); }
void TEdocIndisponivel::gerenciarMDFe() { edocIndisponivel(tela_, "gerenciarMDFe"); }
void TEdocIndisponivel::gerenciarViagem() { edocIndisponivel(tela_, "gerenciarViagem"); }
void TEdocIndisponivel::gerenciarNFSe(int) { edocIndisponivel(tela_, "gerenciarNFSe"); }
void TEdocIndisponivel::gerenciarOrdemCompra(int) { edocIndisponivel(tela_, "gerenciarOrdemCompra"); }
TNFe TEdocIndisponivel::gerenciarNFe(int) { edocIndisponivel(tela_, "gerenciarNFe"); }
void TEdocIndisponivel::fncSetIdentificador(const std::string&) { edocIndisponivel(tela_, "fncSetIdentificador"); }
void TEdocIndisponivel::fncSetEmitenteCTe(double) { edocIndisponivel(tela_, "fncSetEmitenteCTe"); }
db::Query* TEdocIndisponivel::selecionarNFe() { edocIndisponivel(tela_, "selecionarNFe"); }
db::Query* TEdocIndisponivel::selecionarCTe() { edocIndisponivel(tela_, "selecionarCTe"); }

const ParametrosEdoc& parametrosEdoc() { return gParametros; }

void limpaParametrosEdoc() {
    gParametros.MENSAGEIRO.clear();
    gParametros.CNPJ.clear();
    gParametros.UF.clear();
    gParametros.CaminhoCertificado.clear();
    gParametros.SenhaCertificado = "";
    gParametros.arquivo_logo.clear();
}

void carregaParametrosEdoc(double codigoEmpresa) {
    auto q = AbreParametros(codigoEmpresa);
    limpaParametrosEdoc();
    if (q->Eof()) return;
    gParametros.MENSAGEIRO = Texto(*q, "MENSAGEIRO");
    gParametros.CNPJ = Texto(*q, "CNPJ");
    gParametros.UF = Texto(*q, "UF");
    gParametros.CaminhoCertificado = Texto(*q, "CaminhoCertificado");
    gParametros.SenhaCertificado = Texto(*q, "SenhaCertificado");
    gParametros.arquivo_logo = Texto(*q, "ARQUIVO_LOGO");
}

std::string buscarMensageiro(int codigoEmpresa) {
    auto q = AbreParametros(codigoEmpresa);
    return q->Eof() ? std::string() : Texto(*q, "MENSAGEIRO");
}

void configuraComponenteNFe(fiscal::TspdNFe& nfe) { ConfiguraParaEmpresa(nfe, "nfeConfig.ini"); }

void configuraComponenteNFCe(fiscal::TspdNFCe& nfce) { ConfiguraParaEmpresa(nfce, "nfceConfig.ini"); }

void configuraComponenteCTe(fiscal::TspdCTe& cte, int idTransportadora) {
    if (idTransportadora != 0) ConfiguraParaTransportadora(cte, idTransportadora, true);
    else ConfiguraParaEmpresa(cte, "cteConfig.ini");
}

void configuraComponenteMDFe(fiscal::TspdMDFe& mdfe, int idTransportadora) {
    if (idTransportadora != 0) ConfiguraParaTransportadora(mdfe, idTransportadora, false);
    else ConfiguraParaEmpresa(mdfe, "mdfeConfig.ini");
}

namespace {

FabricaMotorEdoc& Fabrica(MotorEdoc motor) {
    static FabricaMotorEdoc fabricas[2] = {nullptr, nullptr};
    return fabricas[motor == MotorEdoc::Gerenciador ? 0 : 1];
}

}  // namespace

void registraMotorEdoc(MotorEdoc motor, FabricaMotorEdoc fabrica) { Fabrica(motor) = fabrica; }

IImplementsEdoc* obterImplementacaoEdoc(int idTransportadora, double codigoEmpresa) {
    carregaParametrosEdoc(codigoEmpresa);
    return obterMotorEdoc(gParametros.MENSAGEIRO == "M" ? MotorEdoc::Gerenciador : MotorEdoc::Nativo,
                          idTransportadora, codigoEmpresa);
}

IImplementsEdoc* obterMotorEdoc(MotorEdoc motor, int idTransportadora, double codigoEmpresa) {
    carregaParametrosEdoc(codigoEmpresa);
    const FabricaMotorEdoc fabrica = Fabrica(motor);
    if (!fabrica) edocIndisponivel(motor == MotorEdoc::Gerenciador ? "TF_eDoc" : "TF_eDoc_Nativo", "obterImplementacaoEdoc");
    return fabrica(idTransportadora);
}

namespace {

// Frees the component when configuring it fails, so the caller never gets
// one half made.
template <class T, class F>
T* CriaConfigurado(double codigoEmpresa, F&& configura) {
    T* c = ui::Create<T>(nullptr);
    rtl::ScopeExit meioFeito([c] { c->Free(); });
    carregaParametrosEdoc(codigoEmpresa);
    configura(*c);
    meioFeito.Release();
    return c;
}

}  // namespace

fiscal::TspdNFe* criarComponenteNFe(int codigoEmpresa) {
    return CriaConfigurado<fiscal::TspdNFe>(codigoEmpresa, [](fiscal::TspdNFe& c) { configuraComponenteNFe(c); });
}

fiscal::TspdCTe* criarComponenteCTe(int codigoEmpresa, int idTransportadora) {
    return CriaConfigurado<fiscal::TspdCTe>(
        codigoEmpresa, [idTransportadora](fiscal::TspdCTe& c) { configuraComponenteCTe(c, idTransportadora); });
}

fiscal::TspdNFCe* criarComponenteNFCe(int codigoEmpresa) {
    return CriaConfigurado<fiscal::TspdNFCe>(codigoEmpresa,
                                            [](fiscal::TspdNFCe& c) { configuraComponenteNFCe(c); });
}

std::string pastaConfiguracaoEdoc() {
    return gPastaConfiguracao.empty() ? rtl::ExeFolder() : rtl::IncludeTrailingPathDelimiter(gPastaConfiguracao);
}

void definePastaConfiguracaoEdoc(const std::string& pasta) { gPastaConfiguracao = pasta; }

std::string fusoHorarioUF(const std::string& pUF) {
    auto q = NovaConsulta();
    q->SQL.Add("select korva_mat.fuso_horario_uf(:pUF) fuso_horario from dual");
    q->ParamByName("pUF").SetAsString(pUF);
    q->Open();
    return q->Eof() ? std::string() : Texto(*q, "fuso_horario");
}

MomentoUF momentoServidorUF(const std::string& pUF) {
    auto q = NovaConsulta();
    q->SQL.Add("select korva_mat.data_hora_uf(sysdate, :pUF) momento from dual");
    q->ParamByName("pUF").SetAsString(pUF);
    q->Open();
    const std::string momento = Texto(*q, "momento");
    return MomentoUF{momento.substr(0, 19), momento.size() > 19 ? momento.substr(19) : std::string()};
}

std::string pastaTemporaria() {
    try {
        return rtl::IncludeTrailingPathDelimiter(rtl::TempFolder());
    } catch (const rtl::Exception&) {
        return "";
    }
}

}  // namespace korva
