-- Schema KORVA_PDV: point of sale and the technical notes of the fiscal
-- documents. Tables in name order.

-- The clients of the point of sale; CEP gives the city.
CREATE TABLE KORVA_PDV.CLIENTE (
  ID_CLIENTE    NUMBER(12) NOT NULL,
  RAZAO_SOCIAL  VARCHAR2(100),
  ENDERECO      VARCHAR2(100),
  NUMERO        VARCHAR2(10),
  BAIRRO        VARCHAR2(60),
  CEP           VARCHAR2(9),
  UF            CHAR(2),
  -- person type ("F", "J", "E" foreigner), registrations and phone; 1 when
  -- the client does not pay ICMS; the government body's type and reducer
  -- of the consumption-tax reform
  TIPO_PESSOA            CHAR(1),
  INSCRICAO_ESTADUAL     VARCHAR2(20),
  SUFRAMA                VARCHAR2(20),
  FONE                   VARCHAR2(20),
  NAO_CONTRIBUINTE_ICMS  NUMBER(1),
  TPENTEGOV              NUMBER(1),
  REDUTOR_TPENTE         NUMBER(7,4),
  TIPO_OPER_TPENTE       NUMBER(1),
  CONSTRAINT PK_CLIENTE_PDV PRIMARY KEY (ID_CLIENTE)
);

-- The coupons of the point-of-sale registers and their fiscal model: the
-- register, the company, the client (CPF or CNPJ; "00000000000" when the
-- client is not identified) or its rural property, the approximate taxes,
-- the change given, the TX2 text sent and what the SAT answered (situation
-- "A" authorised, "C" cancelled; key, number, series, authorisation).
CREATE TABLE KORVA_PDV.CUPOM (
  ID_CUPOM                   NUMBER(12) NOT NULL,
  ID_MODELO_DOCUMENTO_EFD    NUMBER(10),
  SEQUENCIAL_PDV             NUMBER(10),
  CODIGO_EMPRESA             NUMBER(4),
  NUMERO_CUPOM               NUMBER(10),
  CHAVE_ACESSO               VARCHAR2(44),
  SITUACAO                   CHAR(1),
  CRIACAO_USER               VARCHAR2(30),
  TIPO_EMISSAO_NFCE          NUMBER(1),
  CPF                        VARCHAR2(14),
  ID_CLIENTE                 NUMBER(12),
  ID_PROPRIEDADE_RURAL       NUMBER(12),
  VALOR_APROXIMADO_TRIBUTOS  NUMBER(15,2),
  VALOR_TOTAL_TRIBUTOS       NUMBER(15,2),
  VALOR_TROCO                NUMBER(15,2),
  TXT2                       CLOB,
  NUMERO_DOCUMENTO           NUMBER(10),
  SERIE_NFE                  VARCHAR2(10),
  DATA_AUTORIZACAO           DATE,
  -- when, why and by whom the coupon was cancelled
  CANCELAMENTO_DATA          DATE,
  CANCELAMENTO_MOTIVO        VARCHAR2(255),
  CANCELAMENTO_USER          VARCHAR2(30),
  -- the coupon as an NFC-e or NF-e at the e-document manager: the kind
  -- ("NFCE", "NFE"), issue date, series, order category, e-mail, the
  -- key's code, observations, the protocol, the TX2 sent and the XML and
  -- answer back, and the operations' logs (the memo as rich text; the
  -- sending service's lines)
  TIPO_NOTA                    VARCHAR2(4),
  DATA_EMISSAO                 DATE,
  SERIE                        VARCHAR2(3),
  SEQUENCIAL_CATEGORIA_PEDIDO  NUMBER(10),
  EMAIL                        VARCHAR2(200),
  SENHA_CHAVE_ACESSO           VARCHAR2(8),
  INSCRICAO_ESTADUAL           VARCHAR2(20),
  OBSERVACOES                  VARCHAR2(2000),
  DESC_MEIO_PAGAMENTO_SEFAZ    VARCHAR2(60),
  SITUACAO_CUPOM_IGNORADO      CHAR(1),
  NUMERO_PROTOCOLO             VARCHAR2(20),
  XML_SEFAZ                    CLOB,
  RETORNO_SEFAZ                CLOB,
  LOG_OPERACAO_VENDA           CLOB,
  LOG_OPERACAO_ENVIO           CLOB,
  -- when the coupon was made (the cash closing after it refuses its
  -- cancellation), the manager's transmission id, the offline contingency
  -- still to resolve (1), the offline web service's mark ("P" pending) and
  -- the protocol of the cancellation
  CRIACAO_DATA                   DATE,
  ID_TRANSMITIDO                 NUMBER(12),
  RESOLVER_CONTINGENCIA_OFFLINE  NUMBER(1),
  SITUACAO_WS_OFFLINE            CHAR(1),
  CANCELAMENTO_PROTOCOLO         VARCHAR2(20),
  CONSTRAINT PK_CUPOM PRIMARY KEY (ID_CUPOM)
);

-- The items of a coupon, in SEQUENCIAL_INS order, with their taxes.
CREATE TABLE KORVA_PDV.CUPOM_ITEM (
  ID_CUPOM_ITEM                NUMBER(12) NOT NULL,
  ID_CUPOM                     NUMBER(12) NOT NULL,
  SEQUENCIAL_INS               NUMBER(10),
  SEQUENCIAL_PRODUTO           NUMBER(12),
  CODIGO_NATUREZA_OPERACAO     VARCHAR2(5),
  QUANTIDADE                   NUMBER(15,4),
  VALOR_UNITARIO               NUMBER(15,4),
  VALOR_DESCONTO               NUMBER(15,2),
  VALOR_DESCONTO_VENDA         NUMBER(15,2),
  VALOR_ACRESCIMO              NUMBER(15,2),
  VALOR_ACRESCIMO_VENDA        NUMBER(15,2),
  VALOR_APROXIMADO_TRIBUTOS    NUMBER(15,2),
  VALOR_TOTAL_TRIBUTOS         NUMBER(15,2),
  ORIGEM                       NUMBER(1),
  ICMS_CST                     VARCHAR2(3),
  ICMS_ALIQUOTA                NUMBER(7,4),
  PIS_CST                      VARCHAR2(2),
  PIS_BASE_CALCULO             NUMBER(15,2),
  PIS_ALIQUOTA                 NUMBER(7,4),
  PIS_VALOR                    NUMBER(15,2),
  COFINS_CST                   VARCHAR2(2),
  COFINS_BASE_CALCULO          NUMBER(15,2),
  COFINS_ALIQUOTA              NUMBER(7,4),
  COFINS_VALOR                 NUMBER(15,2),
  -- the item's bar code, ICMS base and value, modality, reduction, relief
  -- and its benefit code, ICMS-ST, IPI, gross and total values
  CODIGO_BARRA                 VARCHAR2(20),
  CODIGO_BENEFICIO_ICMS        VARCHAR2(10),
  ICMS_BASE_CALCULO            NUMBER(15,2),
  ICMS_VALOR                   NUMBER(15,2),
  ICMS_MODALIDADE              NUMBER(1),
  ICMS_REDUCAO_BASE            NUMBER(7,4),
  VALOR_DESONERACAO_BENEFICIO  NUMBER(15,2),
  ICMS_ST_BASE_CALCULO         NUMBER(15,2),
  ICMS_ST_VALOR                NUMBER(15,2),
  ICMS_ST_MARGEM               NUMBER(7,4),
  IPI_CST                      VARCHAR2(2),
  IPI_BASE_CALCULO             NUMBER(15,2),
  IPI_ALIQUOTA                 NUMBER(7,4),
  IPI_VALOR                    NUMBER(15,2),
  VALOR_BRUTO                  NUMBER(15,2),
  VALOR_TOTAL                  NUMBER(15,2),
  -- the consumption-tax reform (IBS of the state and the municipality, CBS)
  CST_IBS_CBS                  VARCHAR2(3),
  ID_CCLASSTRIB_IBS_CBS        NUMBER(10),
  BASE_CALCULO_IBS_CBS         NUMBER(15,2),
  ALIQUOTA_IBS_UF              NUMBER(9,4),
  PERC_DIFERIMENTO_IBS_UF      NUMBER(9,4),
  VALOR_DIFERIMENTO_IBS_UF     NUMBER(15,2),
  VALOR_IBS_UF_DEVOLVIDO       NUMBER(15,2),
  ALIQUOTA_REDUCAO_IBS_UF      NUMBER(9,4),
  ALIQUOTA_EFETIVA_IBS_UF      NUMBER(9,4),
  VALOR_IBS_UF                 NUMBER(15,2),
  ALIQUOTA_IBS_MUN             NUMBER(9,4),
  PERC_DIFERIMENTO_IBS_MUN     NUMBER(9,4),
  VALOR_DIFERIMENTO_IBS_MUN    NUMBER(15,2),
  VALOR_IBS_MUN_DEVOLVIDO      NUMBER(15,2),
  ALIQUOTA_REDUCAO_IBS_MUN     NUMBER(9,4),
  ALIQUOTA_EFETIVA_IBS_MUN     NUMBER(9,4),
  VALOR_IBS_MUN                NUMBER(15,2),
  ALIQUOTA_CBS                 NUMBER(9,4),
  PERC_DIFERIMENTO_CBS         NUMBER(9,4),
  VALOR_DIFERIMENTO_CBS        NUMBER(15,2),
  VALOR_CBS_DEVOLVIDO          NUMBER(15,2),
  ALIQUOTA_REDUCAO_CBS         NUMBER(9,4),
  ALIQUOTA_EFETIVA_CBS         NUMBER(9,4),
  VALOR_CBS                    NUMBER(15,2),
  VALOR_IBS                    NUMBER(15,2),
  ALIQUOTA_IBS_UF_GOV          NUMBER(9,4),
  VALOR_IBS_UF_GOV             NUMBER(15,2),
  ALIQUOTA_IBS_MUN_GOV         NUMBER(9,4),
  VALOR_IBS_MUN_GOV            NUMBER(15,2),
  ALIQUOTA_CBS_GOV             NUMBER(9,4),
  VALOR_CBS_GOV                NUMBER(15,2),
  CONSTRAINT PK_CUPOM_ITEM PRIMARY KEY (ID_CUPOM_ITEM)
);

-- What a coupon was paid with: ORIGEM "T" card (TEF), empty or "M" typed.
CREATE TABLE KORVA_PDV.CUPOM_RECEBIMENTO (
  ID_CUPOM_RECEBIMENTO  NUMBER(12) NOT NULL,
  ID_CUPOM              NUMBER(12) NOT NULL,
  ID_FORMA_PAGAMENTO    NUMBER(10),
  ORIGEM                CHAR(1),
  VALOR                 NUMBER(15,2),
  -- a card receipt: its operator, network, the administrator's name and
  -- the authorisation protocol
  ID_OPERADORA_CARTAO    NUMBER(10),
  ID_REDE_CARTAO         NUMBER(10),
  NOME_ADMINISTRADORA    VARCHAR2(60),
  PROTOCOLO_AUTORIZACAO  VARCHAR2(60),
  -- 1 once the receipt went to the offline web service
  RECEBIMENTO_ENVIADO    NUMBER(1),
  CONSTRAINT PK_CUPOM_RECEBIMENTO PRIMARY KEY (ID_CUPOM_RECEBIMENTO)
);

-- The cash closings of the registers.
CREATE TABLE KORVA_PDV.FECHAMENTO (
  ID_FECHAMENTO    NUMBER(12) NOT NULL,
  SEQUENCIAL_PDV   NUMBER(10),
  DATA_FECHAMENTO  DATE,
  CONSTRAINT PK_FECHAMENTO_PDV PRIMARY KEY (ID_FECHAMENTO)
);

-- The payment forms and their tax-authority code ("01" cash).
CREATE TABLE KORVA_PDV.FORMA_PAGAMENTO (
  ID_FORMA_PAGAMENTO       NUMBER(10) NOT NULL,
  DESCRICAO                VARCHAR2(60),
  CODIGO_FORMA_PGTO_SEFAZ  VARCHAR2(2),
  -- 3 card; the description the authority gets for code 99
  TIPO_PAGAMENTO             NUMBER(2),
  DESC_MEIO_PAGAMENTO_SEFAZ  VARCHAR2(60),
  CONSTRAINT PK_FORMA_PAGAMENTO PRIMARY KEY (ID_FORMA_PAGAMENTO)
);

-- The fiscal models of the point of sale ("59" CF-e SAT, "65" NFC-e).
CREATE TABLE KORVA_PDV.MODELO_DOCUMENTO_EFD (
  ID_MODELO_DOCUMENTO_EFD  NUMBER(10) NOT NULL,
  CODIGO                   VARCHAR2(2),
  CONSTRAINT PK_MODELO_DOCUMENTO_EFD_PDV PRIMARY KEY (ID_MODELO_DOCUMENTO_EFD)
);

-- The dates from which a technical note of the national layout is in force:
-- per note code and version, model ("55", "65") and environment letter
-- ("P" production, "H" homologation); CODIGO_EMPRESA null for every company,
-- a company's own row first.
CREATE TABLE KORVA_PDV.NOTA_TECNICA_VIGENCIA (
  CODIGO_NOTA     VARCHAR2(20) NOT NULL,
  VERSAO          VARCHAR2(10) NOT NULL,
  MODELO          VARCHAR2(2) NOT NULL,
  AMBIENTE        CHAR(1) NOT NULL,
  CODIGO_EMPRESA  NUMBER(4),
  DATA_VIGENCIA   DATE NOT NULL
);

-- The point-of-sale parameters of a company: the SAT answers' field
-- delimiter, the software house's CNPJ and the NFC-e environment (2
-- homologation).
CREATE TABLE KORVA_PDV.PARAMETROS (
  CODIGO_EMPRESA               NUMBER(4) NOT NULL,
  SAT_DELIMITADOR              VARCHAR2(5),
  CNPJ_SOFTWARE_HOUSE          VARCHAR2(14),
  IDENTIFICACAO_AMBIENTE_NFCE  NUMBER(1),
  -- the e-document manager of the company's coupons and the layouts
  EDOC_USUARIO               VARCHAR2(60),
  EDOC_HOST                  VARCHAR2(100),
  EDOC_PORTA                 VARCHAR2(10),
  EDOC_GRUPO                 VARCHAR2(60),
  EDOC_SENHA                 VARCHAR2(60),
  EDOC_SERIE_SCAN            VARCHAR2(3),
  EDOC_MOTIVOS_CONTINGENCIA  VARCHAR2(2000),
  EDOC_DELIMITADOR           VARCHAR2(5),
  VERSAO_XML_NFCE            VARCHAR2(5),
  VERSAO_XML                 VARCHAR2(5),
  IMPRESSORAS_EDOC           VARCHAR2(2000),
  CONSTRAINT PK_PARAMETROS_PDV PRIMARY KEY (CODIGO_EMPRESA)
);

-- The company's fiscal model of the SAT coupons.
CREATE TABLE KORVA_PDV.PARAMETRO_EMPRESA (
  CODIGO_EMPRESA           NUMBER(4) NOT NULL,
  SAT_ID_MODELO_DOCUMENTO  NUMBER(10),
  CONSTRAINT PK_PARAMETRO_EMPRESA_PDV PRIMARY KEY (CODIGO_EMPRESA)
);

-- The registers of the point of sale: the SAT manager instance they reach
-- (address and port), the SAT's series, version and signature, the NFC-e
-- printer and the print mode ("E" the manager's printer).
CREATE TABLE KORVA_PDV.PDV (
  SEQUENCIAL_PDV   NUMBER(10) NOT NULL,
  CODIGO_EMPRESA   NUMBER(4),
  DESCRICAO        VARCHAR2(60),
  SAT_IP           VARCHAR2(100),
  SAT_PORTA        VARCHAR2(10),
  SAT_SERIE        VARCHAR2(20),
  SAT_VERSAO       VARCHAR2(10),
  SAT_SIGN_AC      VARCHAR2(400),
  NFCE_IMPRESSORA  VARCHAR2(100),
  FORMA_IMPRESSAO  CHAR(1),
  -- the NFC-e series, the emission type the register uses (1 normal, 9
  -- offline contingency) with the date and reason of a contingency, its
  -- contingency settings, whether it is active and how it integrates
  -- ("ONLINE")
  SERIE_NOTA                 VARCHAR2(3),
  TIPO_EMISSAO               NUMBER(2),
  CONTINGENCIA_DATA          DATE,
  CONTINGENCIA_MOTIVO        VARCHAR2(256),
  CONTINGENCIA_FORMA         VARCHAR2(20),
  TIPO_EMISSAO_CONTINGENCIA  NUMBER(2),
  ATIVO                      NUMBER(1),
  MODO_INTEGRACAO            VARCHAR2(10),
  CONSTRAINT PK_PDV PRIMARY KEY (SEQUENCIAL_PDV)
);

-- The rural properties a coupon may be issued to, with their own CNPJ.
CREATE TABLE KORVA_PDV.PROPRIEDADE_RURAL (
  ID_PROPRIEDADE_RURAL  NUMBER(12) NOT NULL,
  NOME                  VARCHAR2(100),
  CNPJ_PROPRIEDADE      VARCHAR2(18),
  ENDERECO              VARCHAR2(100),
  NUMERO                VARCHAR2(10),
  CEP                   VARCHAR2(9),
  BAIRRO                VARCHAR2(60),
  FONE                  VARCHAR2(20),
  CONSTRAINT PK_PROPRIEDADE_RURAL PRIMARY KEY (ID_PROPRIEDADE_RURAL)
);

-- The card operations of a coupon's receipts ("CRT" sale, "CNC" its undo).
CREATE TABLE KORVA_PDV.TEF_OPERACAO (
  ID_TEF_OPERACAO       NUMBER(12) NOT NULL,
  ID_CUPOM_RECEBIMENTO  NUMBER(12) NOT NULL,
  TIPO                  VARCHAR2(3),
  CONSTRAINT PK_TEF_OPERACAO PRIMARY KEY (ID_TEF_OPERACAO)
);

-- ---- Coupons issued as NFC-e or NF-e through the e-document manager: the
-- point of sale's copy of the company, its sales parameters, the order
-- categories (the sale's intermediary), the operation natures, the card
-- operators, the tax classifications of the reform, and the log of the
-- emission-type changes of the registers.

CREATE TABLE KORVA_PDV.CATEGORIA_PEDIDO (
  SEQUENCIAL_CATEGORIA_PEDIDO  NUMBER(10) NOT NULL,
  DESCRICAO                    VARCHAR2(100),
  UTILIZA_INTERMEDIADOR        NUMBER(1),
  CNPJ_INTERMEDIADOR           VARCHAR2(14),
  IDENTIFICACAO_PERFIL         VARCHAR2(60),
  CONSTRAINT PK_CATEGORIA_PEDIDO_PDV PRIMARY KEY (SEQUENCIAL_CATEGORIA_PEDIDO)
);

CREATE TABLE KORVA_PDV.CCLASSTRIB (
  ID_CCLASSTRIB  NUMBER(10) NOT NULL,
  CCLASS_TRIB    VARCHAR2(10),
  DESCRICAO      VARCHAR2(200),
  CONSTRAINT PK_CCLASSTRIB_PDV PRIMARY KEY (ID_CCLASSTRIB)
);

CREATE TABLE KORVA_PDV.EMPRESA (
  CODIGO_EMPRESA      NUMBER(4) NOT NULL,
  RAZAO_SOCIAL        VARCHAR2(100),
  NOME_FANTASIA       VARCHAR2(100),
  CGC                 VARCHAR2(18),
  INSCRICAO_ESTADUAL  VARCHAR2(20),
  ENDERECO            VARCHAR2(100),
  NUMERO              VARCHAR2(10),
  BAIRRO              VARCHAR2(60),
  CEP                 VARCHAR2(9),
  FONE                VARCHAR2(20),
  REGIME_TRIBUTARIO   NUMBER(1),
  CNPJ_RESP_TECNICO   VARCHAR2(14),
  NOME_RESP_TECNICO   VARCHAR2(60),
  EMAIL_RESP_TECNICO  VARCHAR2(100),
  FONE_RESP_TECNICO   VARCHAR2(20),
  CONSTRAINT PK_EMPRESA_PDV PRIMARY KEY (CODIGO_EMPRESA)
);

CREATE TABLE KORVA_PDV.NATUREZA_OPERACAO (
  CODIGO_NATUREZA_OPERACAO  VARCHAR2(5) NOT NULL,
  DESCRICAO                 VARCHAR2(100),
  CONSTRAINT PK_NATUREZA_OPERACAO_PDV PRIMARY KEY (CODIGO_NATUREZA_OPERACAO)
);

-- The card operators of the receipts: the network, the entity that holds
-- the operator's CNPJ and state.
CREATE TABLE KORVA_PDV.OPERADORA_CARTAO (
  ID_OPERADORA_CARTAO  NUMBER(10) NOT NULL,
  DESCRICAO            VARCHAR2(60),
  ID_REDE_CARTAO       NUMBER(10),
  ID_ENTIDADE          NUMBER(12),
  CONSTRAINT PK_OPERADORA_CARTAO_PDV PRIMARY KEY (ID_OPERADORA_CARTAO)
);

CREATE TABLE KORVA_PDV.PARAMETROS_VENDA (
  CODIGO_EMPRESA  NUMBER(4) NOT NULL,
  SERIE           VARCHAR2(3),
  CONSTRAINT PK_PARAMETROS_VENDA_PDV PRIMARY KEY (CODIGO_EMPRESA)
);

CREATE TABLE KORVA_PDV.PDV_LOG_TIPO_EMISSAO (
  ID_PDV_LOG_TIPO_EMISSAO  NUMBER(12) NOT NULL,
  SEQUENCIAL_PDV           NUMBER(10),
  DATA                     DATE,
  MOTIVO                   VARCHAR2(256),
  TIPO_EMISSAO             NUMBER(2),
  USUARIO                  VARCHAR2(60),
  ID_USUARIO               NUMBER(12),
  CONTINGENCIA_FORMA       VARCHAR2(20),
  CONSTRAINT PK_PDV_LOG_TIPO_EMISSAO PRIMARY KEY (ID_PDV_LOG_TIPO_EMISSAO)
);

-- The batch numbers of the coupons sent as NFC-e and as NF-e.
CREATE SEQUENCE KORVA_PDV.SQ_NUMERO_LOTE_NFCE START WITH 1 INCREMENT BY 1 NOCACHE;
CREATE SEQUENCE KORVA_PDV.SQ_NUMERO_LOTE_NFE START WITH 1 INCREMENT BY 1 NOCACHE;
CREATE SEQUENCE KORVA_PDV.SQ_PDV_LOG_TIPO_EMISSAO START WITH 1 INCREMENT BY 1 NOCACHE;
