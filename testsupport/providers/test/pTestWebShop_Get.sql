-- right: TfmTestItems view
-- secret: xmlpass xmlseckey
select id, name, xmllogin, xmlpass, xmlseckey from webshops where id = :id
