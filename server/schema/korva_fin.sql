-- Schema KORVA_FIN: customers, suppliers and titles. Tables in name order.

CREATE TABLE KORVA_FIN.CLIENTE (
  CODIGO_CLIENTE  NUMBER(10) NOT NULL,
  NOME            VARCHAR2(100),
  UF              CHAR(2),
  CONSTRAINT PK_CLIENTE PRIMARY KEY (CODIGO_CLIENTE)
);
