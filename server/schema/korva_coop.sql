-- Schema KORVA_COOP: the cooperative's members and their properties. Tables in name order.

-- Rural properties of cooperative members; an invoice printed for one takes
-- the property's address and registrations in place of the customer's.
CREATE TABLE KORVA_COOP.PROPRIEDADE_RURAL (
  ID_PROPRIEDADE_RURAL  NUMBER(10) NOT NULL,
  BAIRRO                VARCHAR2(60),
  CEP                   VARCHAR2(9),
  CIDADE                VARCHAR2(60),
  CNPJ                  VARCHAR2(18),
  ENDERECO              VARCHAR2(100),
  ID_ENTIDADE           NUMBER(12),
  INSCRICAO_ESTADUAL    VARCHAR2(20),
  INSCRICAO_PRODUTOR    VARCHAR2(20),
  UF                    CHAR(2),
  CONSTRAINT PK_PROPRIEDADE_RURAL PRIMARY KEY (ID_PROPRIEDADE_RURAL)
);
