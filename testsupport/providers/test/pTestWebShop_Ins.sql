-- right: TfmTestItems insert
-- secret: xmlpass xmlseckey
insert into webshops (id, name, xmllogin, xmlpass, xmlseckey) values (:id, :name, :xmllogin, :xmlpass, :xmlseckey)
