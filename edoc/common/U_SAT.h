// TSAT: the client of the e-document manager instance that runs at a point
// of sale (the SAT address and port of its PDV register) and issues its
// coupons (KORVA_PDV.CUPOM) as CF-e: the coupon's TX2 text from its own tag
// queries, send, query, cancellation and print, and the coupon's situation,
// key and number written back. TF_SAT (caption "SAT", never shown) holds
// its datasets and HTTP client, one global instance F_SAT made by the first
// TSAT and freed by the TSAT that goes.
//
// The coupon datasets work on the named connection "Global_Library" of the
// registry of platform/db/connections.h. The instance is spoken to over
// https with its certificate verified unless the register's address names
// "http://" itself, since every request carries the manager's login in its
// cookie; that login is the deployment's (ConfiguracaoCookieSAT), never one
// written in the program or kept in the database.
#pragma once

#include <memory>
#include <string>

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "platform/db/fwd.h"
#include "platform/net/fwd.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/forms.h"
#include "platform/ui/fwd.h"

namespace korva {

enum TTipoEnvioNFCe { teNFCE, TeNFE, TeCFE };
// The coupon query of the screen's connection kind: tcDBE the named
// connection's, tcBDE the main database's.
enum TTipoConexao { tcBDE, tcDBE };

// A coupon as the e-document screens hand it on.
struct TNFCe {
    double id_NFCe = 0;  // the coupon id
    rtl::TStringList NFCe;  // the TX2 text
    std::string chave_acesso;
    std::string situacao;
    std::string descricao_situacao;
    TTipoEnvioNFCe TipoEnvio = teNFCE;
};

// The SAT instance does not know the coupon.
class TRegistroNaoEncontrado : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// The four values of the SAT requests' cookie. Start from the settings
// KORVA_SAT_CNPJ, KORVA_SAT_GRUPO, KORVA_SAT_USUARIO and KORVA_SAT_SENHA;
// a request without them is refused before it goes out.
struct ConfiguracaoSAT {
    std::string Cnpj;
    std::string Grupo;
    std::string Usuario;
    std::string Senha;
};
ConfiguracaoSAT& ConfiguracaoCookieSAT();

class TF_SAT : public ui::Form {
public:
    explicit TF_SAT(ui::Component* owner);
    ~TF_SAT() override;
    const char* ClassName() const override { return "TF_SAT"; }

    std::unique_ptr<db::Query> Q_PDV_CUPOM;      // on "Global_Library"
    std::unique_ptr<db::Query> Q_PDV_CUPOM_DBE;  // on "Data_Base"
    std::unique_ptr<db::Query> Q_PARAMETRO_PDV;
    std::unique_ptr<db::Query> Q_TagsSAT;
    std::unique_ptr<db::Query> Q_TagsSatItem;
    std::unique_ptr<db::Query> Q_TagsRecebCupom;
    std::unique_ptr<net::HttpClient> IdHTTP1;

    // Appends one "name=value" line per column of the current row, up to
    // the column named FIM; a null value writes nothing.
    void GerarTags(rtl::TStringList& arquivo, db::Dataset& Q_Tags);
    // Accented letters as plain ones, "º" and "ª" as ".".
    static std::string ReplaceCaracteres(const std::string& value);
};

extern TF_SAT* F_SAT;

class TSAT {
public:
    TSAT(double id_cupom, TTipoConexao tipoConexao);
    explicit TSAT(double sequencialPDV);
    ~TSAT();
    TSAT(const TSAT&) = delete;
    TSAT& operator=(const TSAT&) = delete;

    TRetornoManager enviarCFESat(int vExisteCST900, TNFCe& rCFe, db::Dataset& q_Parametros, ui::ColorLog* mmFita);
    TRetornoManager ConsultarCFeSAT();
    TRetornoManager CancelarCFESAT(const std::string& Chave_Acesso, const std::string& justificativa);
    void GerarTX2Sat(int vExisteCST900, TNFCe& rCFe, db::Dataset& q_Parametros, ui::ColorLog* mmFita);
    std::string ImprimirCFE(const std::string& chaveAcesso);

    const std::string& descricao() const { return FDescricao; }
    const std::string& chave() const { return FChave; }
    const std::string& numeroCupom() const { return FNumeroCupom; }
    const std::string& protocolo() const { return FProtocolo; }
    const std::string& delimitador() const { return FDelimitador; }
    const std::string& Stat() const { return FStat; }
    const std::string& NomeImpressora() const { return FNomeImpressora; }
    const std::string& Serie() const { return FSerie; }

private:
    // Opens the register's row of `q` for `parametro` = `valor` and keeps
    // its instance's address, printer, series and print form; raises when
    // the address is not set.
    void LeRegistroPdv(db::Query& q, const char* parametro, double valor);
    void AtualizarCupom(const std::string& situacao);
    void AtualizarTX2(const std::string& texto);
    // The answer's protocol (its first field), then its status and, after
    // it, the description, from field `campoSituacao` on.
    std::string LerProtocoloESituacao(const std::string& retorno, int campoSituacao);
    std::string LerRetornoEnvio(const std::string& retorno);
    std::string LerRetornoCancelamento(const std::string& retorno);
    std::string LerRetornoConsulta(const std::string& retorno);
    void ValidarExcecao(const std::string& retorno);
    void ExigeDelimitador(const std::string& retorno) const;
    // One request to the instance, with the cookie of the configuration.
    std::string Requisicao(const std::string& caminho, const std::string* corpo);
    std::string BaseSAT() const;

    std::string FPortaSat, FIpSat, FSerie;
    double FSequencialPDV = 0;
    std::string FIdCupom, FDelimitador, FDescricao, FChave, FNumeroCupom, FProtocolo, FStat, FNumeroCupomConsulta,
        FNomeImpressora, FFormaImpressao, FDataEmissao, FHoraEmissao;
};

}  // namespace korva
