// Page start: the command client is made from this page, the light theme is forced, then the
// interface renders into #root.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { createCommandClient, installClient, pageEnvironment } from './api/client';
import { AppRoot } from './app/AppRoot';
import './styles/index.css';

installClient(createCommandClient(pageEnvironment()));
document.documentElement.setAttribute('data-theme', 'light');

const root = document.getElementById('root');
if (root === null) throw new Error('The page has no element with id "root".');
createRoot(root).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);
